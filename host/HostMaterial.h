#pragma once

#include "platform/render/RenderTypes.h"

// A material of zeros whose diffuse and ambient colours are (r, g, b, a).
void HostInitMaterial(Material& material, float r, float g, float b, float a);
