/*
 * Checks the table of held keys: six slots numbered from 1, each stored at index slot - 1, with
 * numbers outside that range ignored on write and read as released.
 */
#include "game/KeyState.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyState, StartsWithEverySlotReleased) {
    CKeyState keys;
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_FALSE(keys.IsDown(slot)) << slot;
}

TEST(KeyState, SlotsOutsideOneToSixAreIgnored) {
    CKeyState keys;
    for (int slot : {0, 7, -1, 1000}) {
        keys.SetDown(slot);
        EXPECT_FALSE(keys.IsDown(slot)) << slot;
    }
    // Reads the array itself, because IsDown alone would not show a write that landed in another
    // slot.
    for (unsigned char held : keys.m_down)
        EXPECT_EQ(held, 0);
}

TEST(KeyState, EachSlotHoldsItsOwnLevel) {
    CKeyState keys;
    keys.SetDown(KeyRight);
    keys.SetDown(KeySpace);
    keys.SetDown(KeySpace); // a level: holding twice is still held
    EXPECT_EQ(keys.m_down[KeyRight - 1], 1);
    EXPECT_TRUE(keys.IsDown(KeySpace));
    EXPECT_FALSE(keys.IsDown(KeyLeft));
    keys.SetUp(KeySpace);
    EXPECT_FALSE(keys.IsDown(KeySpace));
    EXPECT_TRUE(keys.IsDown(KeyRight));
}

} // namespace
