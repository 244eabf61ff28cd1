#pragma once

// How the picture bends the straight track. The bends are visual only: the game rules and the
// sounds stay in straight-track coordinates, and every drawn point is displaced by a closed
// formula of its own straight position, so the quads, the camera and the objects agree.
enum BendKind : int {
    BendNone = 0,
    BendSpiral = 1, // the cross-section circles in the x-y plane without turning
    BendRoll = 2,   // the cross-section turns about the axis x = 0, y = amplitude
    BendWave = 3,   // the track rises and falls
};
