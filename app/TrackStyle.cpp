#include "app/TrackStyle.h"

namespace {

constexpr D3DCOLOR kBright = 0xFFFFFFFF;
constexpr D3DCOLOR kDim = 0xFF646464;

constexpr TrackStyle kTrackStyles[11] = {
    {TrackPlain, BendNone, kBright},    {TrackTunnel, BendNone, kBright},
    {TrackTunnel, BendNone, kDim},      {TrackTunnel, BendWave, kDim},
    {TrackPlain, BendWave, kBright},    {TrackTunnel, BendWave, kBright},
    {TrackTunnel, BendSpiral, kBright}, {TrackTunnel, BendSpiral, kDim},
    {TrackTunnel, BendRoll, kDim},      {TrackTunnel, BendRoll, kBright},
    {TrackPlain, BendRoll, kBright},
};

} // namespace

const TrackStyle& TrackStyleOfLevel(int level) {
    // Levels are 0 and above; a negative one still names a row.
    return kTrackStyles[((level % 11) + 11) % 11];
}
