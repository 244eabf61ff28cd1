// window_picture <menu|race> <window dump> <png>: the game's window as xwd dumped it, written as
// a PNG to look at and checked where things must be: the main menu with "Training" selected,
// or a race with the lane floor ahead and the time line of the overlay. Prints what it counted;
// exits 0 when the picture shows it, 1 when it does not, 2 when the dump cannot be read.
//
// The dump is read here rather than by xwdtopnm, which takes the 32-bit pixels of the window
// as Xvfb gives them (least significant byte first) in the wrong byte order.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/PictureProbe.h"
#include "tests/support/Png.h"

namespace {

// The fields of an X11 window dump's header, each a 32-bit number, most significant byte first.
enum DumpField {
    HeaderSize = 0,
    FileVersion = 1,
    PixmapFormat = 2,
    Width = 4,
    Height = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
    FieldCount = 25,
};

uint32_t Read32(const std::vector<unsigned char>& bytes, size_t at, bool mostSignificantFirst) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t byte = bytes[at + (mostSignificantFirst ? i : 3 - i)];
        value = value << 8 | byte;
    }
    return value;
}

// One channel of a pixel as 0 to 255, whatever the width of its mask.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const uint32_t largest = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / largest;
}

// A true- or direct-colour dump of 24 or 32 bits a pixel, as 0xAARRGGBB, opaque. (SDL fills a
// direct-colour window's colour map linearly, so the pixels are the colours.)
test::Frame ReadDump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    if (bytes.size() < FieldCount * 4)
        throw std::runtime_error("not a window dump");
    uint32_t header[FieldCount];
    for (int i = 0; i < FieldCount; ++i)
        header[i] = Read32(bytes, 4 * static_cast<size_t>(i), true);
    const uint32_t bitsPerPixel = header[BitsPerPixel];
    if (header[FileVersion] != 7 || header[PixmapFormat] != 2 ||
        (bitsPerPixel != 24 && bitsPerPixel != 32))
        throw std::runtime_error("a window dump of a kind not read here");
    test::Frame frame;
    frame.width = static_cast<int>(header[Width]);
    frame.height = static_cast<int>(header[Height]);
    const size_t pixelBytes = bitsPerPixel / 8;
    const size_t rowBytes = header[BytesPerLine];
    const size_t start = header[HeaderSize] + 12 * static_cast<size_t>(header[ColourCount]);
    if (frame.width <= 0 || frame.height <= 0 || rowBytes < frame.width * pixelBytes ||
        bytes.size() < start + rowBytes * frame.height)
        throw std::runtime_error("a window dump cut short");
    const bool mostSignificantFirst = header[ByteOrder] != 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const size_t at = start + y * rowBytes + x * pixelBytes;
            uint32_t pixel = 0;
            if (pixelBytes == 4)
                pixel = Read32(bytes, at, mostSignificantFirst);
            else
                for (size_t i = 0; i < 3; ++i)
                    pixel |= uint32_t{bytes[at + (mostSignificantFirst ? 2 - i : i)]} << (8 * i);
            frame.pixels.push_back(0xFF000000u | Channel(pixel, header[RedMask]) << 16 |
                                   Channel(pixel, header[GreenMask]) << 8 |
                                   Channel(pixel, header[BlueMask]));
        }
    }
    return frame;
}

// Whether so many pixels of the region have the colour; printed either way.
bool Within(const test::Frame& frame, const std::string& what, test::Box box,
            const std::function<bool(uint32_t)>& is, int least, int most) {
    const int count = test::Count(frame, box, is);
    const bool ok = count >= least && count <= most;
    std::printf("%s: %d pixels (want %d to %d)%s\n", what.c_str(), count, least, most,
                ok ? "" : ": NOT SO");
    return ok;
}

constexpr int kAll = test::kPictureWidth * test::kPictureHeight;

// The main menu after its title: "Training" yellow, the other three items red.
bool IsMenu(const test::Frame& frame) {
    const char* const items[4] = {"Training", "Start Game", "High Scores", "Quit"};
    bool ok = true;
    for (int item = 0; item < 4; ++item) {
        const test::Box text =
            test::TextBox(0.2f, -0.2f + 0.2f * static_cast<float>(item), 0.08f, 130);
        const bool selected = item == 0;
        ok &= Within(frame, items[item] + std::string(" in yellow"), text, test::IsYellow,
                     selected ? 150 : 0, selected ? kAll : 0);
        ok &= Within(frame, items[item] + std::string(" in red"), text, test::IsRed,
                     selected ? 0 : 150, selected ? 0 : kAll);
    }
    return ok;
}

// A race: the lane floor in the lower middle and the orange-red time line at the top left.
bool IsRace(const test::Frame& frame) {
    bool ok = Within(frame, "lane floor", {160, 300, 480, 420}, test::IsWarm, 320 * 120 / 3, kAll);
    ok &= Within(frame, "time line", test::TextBox(-0.95f, -0.98f, 0.1f, 150),
                 test::Near(0xFFFF3200, 40), 200, kAll);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::string screen = argc == 4 ? argv[1] : "";
    if (screen != "menu" && screen != "race") {
        std::fprintf(stderr, "usage: %s <menu|race> <window dump> <png>\n", argv[0]);
        return 2;
    }
    test::Frame frame;
    try {
        frame = ReadDump(argv[2]);
        test::WritePng(argv[3], frame.pixels, frame.width, frame.height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 2;
    }
    if (frame.width != test::kPictureWidth || frame.height != test::kPictureHeight) {
        std::printf("the window is %d by %d, not %d by %d\n", frame.width, frame.height,
                    test::kPictureWidth, test::kPictureHeight);
        return 1;
    }
    return (screen == "menu" ? IsMenu(frame) : IsRace(frame)) ? 0 : 1;
}
