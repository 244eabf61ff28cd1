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

// The one amplitude and frequency (cycles per unit of z) that the track, the camera and the
// objects must all share, or the objects leave the bent track.
constexpr float kBendAmplitude = 60.0f;
constexpr float kBendFrequency = 0.0007f;

float SpiralOffsetX(float z, float frequency, float amplitude);
float SpiralOffsetY(float z, float frequency, float amplitude);
float WaveOffsetY(float z, float amplitude, float frequency);
float RollOffsetX(float x, float y, float z, float amplitude, float frequency);
float RollOffsetY(float x, float y, float z, float amplitude, float frequency);
