#pragma once

#include "tools/Picture.h"

namespace tools {

// The sky seen in the direction (x, y, z) (any length; y up, z ahead), in the game's world
// frame: a clear blue sky with soft clouds above, pale haze and two ranges of distant hills on
// the horizon at the eye's height, and a darker plain below. `pixelAngle` is the angle one pixel
// spans, so that detail finer than a pixel fades out instead of flickering.
Colour SkyColour(double x, double y, double z, double pixelAngle);

} // namespace tools
