#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/ImageCodecs.h"

namespace platform::render {

namespace {

using Channels = std::array<float, 4>; // a, r, g, b

Channels Unpack(uint32_t pixel) {
    return {static_cast<float>(pixel >> 24), static_cast<float>((pixel >> 16) & 0xFFu),
            static_cast<float>((pixel >> 8) & 0xFFu), static_cast<float>(pixel & 0xFFu)};
}

uint32_t Pack(const Channels& c) {
    // Rounded half up; the values are never negative once clamped.
    const auto byte = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
    };
    return Argb(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
}

// A sample position outside 0 .. n-1 brought back inside: reflected at the edges (the edge pixel
// repeated, as mirrored texture addressing reads it), or clamped to the edge pixel.
int Address(int i, int n, bool mirror) {
    if (!mirror)
        return std::clamp(i, 0, n - 1);
    const int period = 2 * n;
    int m = i % period;
    if (m < 0)
        m += period;
    return m < n ? m : period - 1 - m;
}

struct Tap {
    int source;
    float weight;
};

// For each of `to` pixels along one axis, the source pixels of `from` that a tent filter
// weighs and their weights (summing to 1). The tent is one source pixel wide each side when
// enlarging and widens with the ratio when shrinking, so that every source pixel counts.
std::vector<std::vector<Tap>> TentTaps(int from, int to, bool mirror) {
    const double scale = static_cast<double>(from) / to;
    const double radius = std::max(1.0, scale);
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        double total = 0.0;
        const int first = static_cast<int>(std::ceil(centre - radius));
        const int last = static_cast<int>(std::floor(centre + radius));
        for (int j = first; j <= last; ++j) {
            const double weight = 1.0 - std::abs(j - centre) / radius;
            if (weight <= 0.0)
                continue;
            taps[i].push_back({Address(j, from, mirror), static_cast<float>(weight)});
            total += weight;
        }
        for (Tap& tap : taps[i])
            tap.weight = static_cast<float>(tap.weight / total);
    }
    return taps;
}

} // namespace

void ApplyColorKey(Image* image, D3DCOLOR key) {
    if (key == 0)
        return;
    std::replace(image->pixels.begin(), image->pixels.end(), key, 0u);
}

int RoundUpToPowerOfTwo(int n) {
    int power = 1;
    while (power < n && power < (1 << 30))
        power *= 2;
    return power;
}

Image Resize(const Image& image, int width, int height, DWORD filter) {
    // D3DX_DEFAULT asks for the plain triangle filter, whose bits are not mirror bits.
    const bool mirrorU = filter != D3DX_DEFAULT && (filter & D3DX_FILTER_MIRROR_U) != 0;
    const bool mirrorV = filter != D3DX_DEFAULT && (filter & D3DX_FILTER_MIRROR_V) != 0;
    if (width == image.width && height == image.height)
        return image;
    if (image.pixels.empty() || width < 1 || height < 1)
        return {};

    // Along the rows first, into channels kept as floats, then down the columns; an axis whose
    // size stays is copied as it is.
    std::vector<Channels> rows(static_cast<size_t>(width) * image.height);
    if (width == image.width) {
        std::transform(image.pixels.begin(), image.pixels.end(), rows.begin(), Unpack);
    } else {
        const auto across = TentTaps(image.width, width, mirrorU);
        for (int y = 0; y < image.height; ++y) {
            const uint32_t* in = image.pixels.data() + static_cast<size_t>(y) * image.width;
            for (int x = 0; x < width; ++x) {
                Channels sum{};
                for (const Tap& tap : across[x]) {
                    const Channels c = Unpack(in[tap.source]);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += c[k] * tap.weight;
                }
                rows[static_cast<size_t>(y) * width + x] = sum;
            }
        }
    }
    Image out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    if (height == image.height) {
        std::transform(rows.begin(), rows.end(), out.pixels.begin(), Pack);
        return out;
    }
    const auto down = TentTaps(image.height, height, mirrorV);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Channels sum{};
            for (const Tap& tap : down[y]) {
                const Channels& c = rows[static_cast<size_t>(tap.source) * width + x];
                for (int k = 0; k < 4; ++k)
                    sum[k] += c[k] * tap.weight;
            }
            out.pixels[static_cast<size_t>(y) * width + x] = Pack(sum);
        }
    }
    return out;
}

std::vector<Image> MakeMipChain(const Image& level0, int levels) {
    std::vector<Image> chain;
    if (level0.pixels.empty())
        return chain;
    for (int level = 1; levels == 0 || level < levels; ++level) {
        const Image* above = chain.empty() ? &level0 : &chain.back();
        if (above->width == 1 && above->height == 1)
            break;
        Image next;
        next.width = std::max(1, above->width / 2);
        next.height = std::max(1, above->height / 2);
        next.pixels.resize(static_cast<size_t>(next.width) * next.height);
        // Each pixel is the mean of the 2 x 2 pixels above it, or of 2 where the level above
        // is one pixel wide or high.
        const int spanX = above->width > 1 ? 2 : 1;
        const int spanY = above->height > 1 ? 2 : 1;
        const int count = spanX * spanY;
        for (int y = 0; y < next.height; ++y) {
            for (int x = 0; x < next.width; ++x) {
                std::array<uint32_t, 4> sum{};
                for (int dy = 0; dy < spanY; ++dy) {
                    for (int dx = 0; dx < spanX; ++dx) {
                        const uint32_t p =
                            above->pixels[static_cast<size_t>(y * spanY + dy) * above->width +
                                          x * spanX + dx];
                        for (int k = 0; k < 4; ++k)
                            sum[k] += (p >> (24 - 8 * k)) & 0xFFu;
                    }
                }
                const auto mean = [&](int k) {
                    return count == 4 ? (sum[k] + 2) >> 2 : (sum[k] + count / 2) / count;
                };
                next.pixels[static_cast<size_t>(y) * next.width + x] =
                    Argb(mean(0), mean(1), mean(2), mean(3));
            }
        }
        chain.push_back(std::move(next));
    }
    return chain;
}

} // namespace platform::render
