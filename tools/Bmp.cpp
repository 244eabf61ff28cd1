#include "tools/Bmp.h"

#include <cstdint>

#include "tools/FileBytes.h"

namespace tools {

void WriteBmp(const std::string& path, const Picture& picture) {
    constexpr uint32_t kHeaderBytes = 14 + 40;
    const auto rowBytes = static_cast<uint32_t>((picture.width * 3 + 3) / 4 * 4);
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(picture.height);
    std::string out;
    out.reserve(kHeaderBytes + dataBytes);
    out += "BM";
    Put32(out, kHeaderBytes + dataBytes);
    Put32(out, 0);
    Put32(out, kHeaderBytes);
    Put32(out, 40); // BITMAPINFOHEADER
    Put32(out, static_cast<uint32_t>(picture.width));
    Put32(out, static_cast<uint32_t>(picture.height)); // positive: the bottom row comes first
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // BI_RGB
    Put32(out, dataBytes);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Colour& c = picture.At(x, y);
            out.push_back(static_cast<char>(ToByte(c.b)));
            out.push_back(static_cast<char>(ToByte(c.g)));
            out.push_back(static_cast<char>(ToByte(c.r)));
        }
        out.append(rowBytes - static_cast<uint32_t>(picture.width) * 3, '\0');
    }

    WriteFile(path, out);
}

} // namespace tools
