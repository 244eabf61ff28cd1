#include "app/TrackStyle.h"

#include <gtest/gtest.h>

namespace {

struct StyleRow {
    int variant;
    int bend;
    D3DCOLOR ambient;
};

constexpr D3DCOLOR kBright = 0xFFFFFFFF;
constexpr D3DCOLOR kDim = 0xFF646464;

// The look of each level number modulo 11.
constexpr StyleRow kRows[11] = {
    {TrackPlain, BendNone, kBright},    {TrackTunnel, BendNone, kBright},
    {TrackTunnel, BendNone, kDim},      {TrackTunnel, BendWave, kDim},
    {TrackPlain, BendWave, kBright},    {TrackTunnel, BendWave, kBright},
    {TrackTunnel, BendSpiral, kBright}, {TrackTunnel, BendSpiral, kDim},
    {TrackTunnel, BendRoll, kDim},      {TrackTunnel, BendRoll, kBright},
    {TrackPlain, BendRoll, kBright},
};

TEST(TrackStyle, FollowsTheLevelNumberModuloEleven) {
    for (int row = 0; row < 11; ++row) {
        // Each row in the first, the second and the third round of eleven levels.
        for (int level = row; level <= row + 22; level += 11) {
            const TrackStyle& style = TrackStyleOfLevel(level);
            EXPECT_EQ(kRows[row].variant, style.m_variant) << "level " << level;
            EXPECT_EQ(kRows[row].bend, style.m_bendKind) << "level " << level;
            EXPECT_EQ(kRows[row].ambient, style.m_ambientColour) << "level " << level;
        }
    }
}

} // namespace
