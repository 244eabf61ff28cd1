#include "app/TrackStyle.h"

#include <gtest/gtest.h>

namespace {

struct StyleCase {
    int level;
    int variant;
    int bend;
    D3DCOLOR ambient;
};

TEST(TrackStyle, FollowsTheLevelNumberModuloEleven) {
    const StyleCase cases[] = {
        {1, TrackTunnel, BendNone, 0xFFFFFFFF},   {12, TrackTunnel, BendNone, 0xFFFFFFFF},
        {23, TrackTunnel, BendNone, 0xFFFFFFFF},  {2, TrackTunnel, BendNone, 0xFF646464},
        {3, TrackTunnel, BendWave, 0xFF646464},   {4, TrackPlain, BendWave, 0xFFFFFFFF},
        {6, TrackTunnel, BendSpiral, 0xFFFFFFFF}, {7, TrackTunnel, BendSpiral, 0xFF646464},
        {8, TrackTunnel, BendRoll, 0xFF646464},   {9, TrackTunnel, BendRoll, 0xFFFFFFFF},
        {10, TrackPlain, BendRoll, 0xFFFFFFFF},   {11, TrackPlain, BendNone, 0xFFFFFFFF},
        {22, TrackPlain, BendNone, 0xFFFFFFFF},   {0, TrackPlain, BendNone, 0xFFFFFFFF},
    };
    for (const StyleCase& c : cases) {
        const TrackStyle& style = TrackStyleOfLevel(c.level);
        EXPECT_EQ(c.variant, style.m_variant) << "level " << c.level;
        EXPECT_EQ(c.bend, style.m_bendKind) << "level " << c.level;
        EXPECT_EQ(c.ambient, style.m_ambientColour) << "level " << c.level;
    }
}

} // namespace
