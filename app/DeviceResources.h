#pragma once

#include "platform/render/RenderDevice.h"

// A managed texture from an image file found by the media search, with every pixel equal to
// the colour key (all 32 bits) made transparent black. *texture is left as it was on failure.
HRESULT LoadTextureWithColorKey(RenderDevice* device, const char* fileName, Texture** texture,
                                D3DFORMAT format, D3DCOLOR colourKey);
