#pragma once

#include <string>

#include "platform/render/RenderDevice.h"

// A texture made from a BMP, PNG or JPEG file (Image.h): width and height D3DX_DEFAULT take the
// image's own size rounded up to powers of two, otherwise the sizes given (1 to 16384); pixels
// equal to the colour key (all 32 bits, alpha included; 0 keys nothing) become transparent
// black; then the image is resized to those sizes with the triangle filter, mirrored at the
// edges as `filter` asks (Resize in Image.h); mipLevels D3DX_DEFAULT or 0 makes the whole chain.
// The mip levels are box-filtered whatever `mipFilter` names. srcInfo and palette must be null.
// Returns S_OK with *texture set, or E_FILENOTFOUND, D3DXERR_INVALIDDATA (not an image,
// malformed, truncated), D3DERR_INVALIDCALL (an argument out of range) or the device's failure,
// leaving *texture untouched.
HRESULT D3DXCreateTextureFromFileExA(RenderDevice* device, const char* path, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     void* srcInfo, void* palette, Texture** texture);

namespace platform::render {

// Why the last D3DXCreateTextureFromFileExA on this thread failed, in a few words for a message
// after the file's name ("missing", "not a BMP, PNG or JPEG image"); empty after a success.
const std::string& LastTextureError();

} // namespace platform::render
