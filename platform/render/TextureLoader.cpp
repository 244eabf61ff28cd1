#include "platform/render/TextureLoader.h"

#include <cstring>

#include "platform/render/Image.h"
#include "platform/render/ImageCodecs.h"

using platform::render::Image;
using platform::render::ImageResult;

namespace {

// The size asked for, or for D3DX_DEFAULT the image's own rounded up; 0 when out of range.
int TargetSize(UINT asked, int own) {
    if (asked == D3DX_DEFAULT)
        return platform::render::RoundUpToPowerOfTwo(own);
    if (asked < 1 || asked > static_cast<UINT>(platform::render::kMaxImageSide))
        return 0;
    return static_cast<int>(asked);
}

HRESULT Fill(Texture* texture, UINT level, const Image& image) {
    LockedRect locked;
    const HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr))
        return hr;
    if (texture->LevelWidth(level) != static_cast<UINT>(image.width) ||
        texture->LevelHeight(level) != static_cast<UINT>(image.height)) {
        texture->UnlockRect(level);
        return D3DERR_INVALIDCALL;
    }
    auto* bits = static_cast<uint8_t*>(locked.pBits);
    const size_t rowBytes = static_cast<size_t>(image.width) * sizeof(uint32_t);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(bits + static_cast<size_t>(y) * locked.Pitch,
                    image.pixels.data() + static_cast<size_t>(y) * image.width, rowBytes);
    return texture->UnlockRect(level);
}

} // namespace

namespace platform::render {

namespace {

thread_local std::string t_lastError;

} // namespace

const std::string& LastTextureError() {
    return t_lastError;
}

} // namespace platform::render

HRESULT D3DXCreateTextureFromFileExA(RenderDevice* device, const char* path, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     void* srcInfo, void* palette, Texture** texture) {
    (void)mipFilter;
    std::string& why = platform::render::t_lastError;
    why.clear();
    const auto failed = [&why](HRESULT hr, const char* reason) {
        if (why.empty())
            why = reason;
        return hr;
    };
    if (device == nullptr || path == nullptr || texture == nullptr || srcInfo != nullptr ||
        palette != nullptr)
        return failed(D3DERR_INVALIDCALL, "asked for in a way the loader does not take");
    Image image;
    switch (platform::render::ReadImageFile(path, &image, &why)) {
    case ImageResult::Ok:
        break;
    case ImageResult::NotFound:
        return failed(E_FILENOTFOUND, "cannot be read");
    case ImageResult::Unsupported:
        return failed(D3DXERR_INVALIDDATA, "not a BMP, PNG or JPEG image");
    case ImageResult::Invalid:
        return failed(D3DXERR_INVALIDDATA, "a damaged, truncated or too large image");
    }
    const int targetWidth = TargetSize(width, image.width);
    const int targetHeight = TargetSize(height, image.height);
    if (targetWidth == 0 || targetHeight == 0)
        return failed(D3DERR_INVALIDCALL, "asked for at a size out of range");

    // The key is applied before resizing, so that keyed pixels blend into their neighbours as
    // transparent black rather than leaving a fringe of the key colour.
    platform::render::ApplyColorKey(&image, colorKey);
    const Image level0 = platform::render::Resize(image, targetWidth, targetHeight, filter);

    Texture* made = nullptr;
    HRESULT hr = device->CreateTexture(
        static_cast<UINT>(targetWidth), static_cast<UINT>(targetHeight),
        mipLevels == D3DX_DEFAULT ? 0 : mipLevels, usage, format, pool, &made, nullptr);
    if (FAILED(hr))
        return failed(hr, "the graphics device cannot make its texture");
    const std::vector<Image> chain =
        platform::render::MakeMipChain(level0, static_cast<int>(made->LevelCount()));
    hr = Fill(made, 0, level0);
    for (UINT level = 1; SUCCEEDED(hr) && level < made->LevelCount(); ++level)
        hr = level - 1 < chain.size() ? Fill(made, level, chain[level - 1]) : D3DERR_INVALIDCALL;
    if (FAILED(hr)) {
        made->Release();
        return failed(hr, "the graphics device cannot fill its texture");
    }
    *texture = made;
    return S_OK;
}
