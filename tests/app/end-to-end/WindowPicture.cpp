// window_picture <screen> <window dump> <png|-> [<earlier dump>]: the game's window as xwd
// dumped it, written as a PNG to look at (unless "-") and checked where things must be for the
// screen named:
//   menu, start-game  the main menu with "Training", or "Start Game", selected
//   levels            the level chooser at level 1
//   race              a race: the lane floor ahead and the overlay's time line, whose time runs:
//                     its digits differ from those of the earlier dump (which it needs)
//   paused, game-over the overlay's texts of the pause, or of game over
// Prints what it counted; exits 0 when the picture shows the screen, 1 when it does not, 2 when a
// dump cannot be read.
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
bool Within(int count, const std::string& what, int least, int most) {
    const bool ok = count >= least && count <= most;
    std::printf("%s: %d pixels (want %d to %d)%s\n", what.c_str(), count, least, most,
                ok ? "" : ": NOT SO");
    return ok;
}
bool Within(const test::Frame& frame, const std::string& what, test::Box box,
            const std::function<bool(uint32_t)>& is, int least, int most) {
    return Within(test::Count(frame, box, is), what, least, most);
}

constexpr int kAll = test::kPictureWidth * test::kPictureHeight;

// The overlay's orange-red time line at the top left, there in every frame of a game (from the
// countdown on) and in none of the menu's.
const test::Box kTimeLine = test::TextBox(-0.95f, -0.98f, 0.1f, 150);
const auto kHudColour = test::Near(0xFFFF3200, 40);
bool TimeLine(const test::Frame& frame, const std::string& what, bool shown) {
    return Within(frame, what, kTimeLine, kHudColour, shown ? 200 : 0, shown ? kAll : 50);
}

// The main menu after its title: the selected item yellow, the other three red.
bool IsMenu(const test::Frame& frame, int selected) {
    const char* const items[4] = {"Training", "Start Game", "High Scores", "Quit"};
    bool ok = true;
    for (int item = 0; item < 4; ++item) {
        const test::Box text =
            test::TextBox(0.2f, -0.2f + 0.2f * static_cast<float>(item), 0.08f, 130);
        const bool yellow = item == selected;
        ok &= Within(frame, items[item] + std::string(" in yellow"), text, test::IsYellow,
                     yellow ? 150 : 0, yellow ? kAll : 0);
        ok &= Within(frame, items[item] + std::string(" in red"), text, test::IsRed,
                     yellow ? 0 : 150, yellow ? 0 : kAll);
    }
    return ok;
}

// The level chooser at level 1: its red heading, left of where the menu's items stand, and the
// large yellow 1 below it; no overlay (whose texts of the pause or game over stand there too).
bool IsLevels(const test::Frame& frame) {
    bool ok = TimeLine(frame, "time line", false);
    ok &= Within(frame, "Choose Level: in red", test::TextBox(-0.23f, -0.2f, 0.08f, 130),
                 test::IsRed, 150, kAll);
    ok &= Within(frame, "level 1 in yellow", test::TextBox(-0.05f, 0.0f, 0.1f, 30), test::IsYellow,
                 40, kAll);
    return ok;
}

// How many pixels of the time line are inside a letter in one picture and plainly not text in the
// other. The edges of the letters, blended with a scene that moves behind them, count for
// neither, so only a changed digit counts.
int TimeLineChanges(const test::Frame& frame, const test::Frame& earlier) {
    const auto inside = test::Near(0xFFFF3200, 8);
    const auto text = test::Near(0xFFFF3200, 100);
    int changed = 0;
    for (int y = kTimeLine.y0; y < kTimeLine.y1; ++y) {
        for (int x = kTimeLine.x0; x < kTimeLine.x1; ++x) {
            const uint32_t now = frame.At(x, y);
            const uint32_t before = earlier.At(x, y);
            changed += (inside(now) && !text(before)) || (inside(before) && !text(now)) ? 1 : 0;
        }
    }
    return changed;
}

// A race: the lane floor in the lower middle and the time line, whose digits have changed since
// the earlier picture. (The time stands at 0 in the countdown, and
// stands still in the pause and after the race.)
bool IsRace(const test::Frame& frame, const test::Frame& earlier) {
    bool ok = Within(frame, "lane floor", {160, 300, 480, 420}, test::IsWarm, 320 * 120 / 3, kAll);
    ok &= TimeLine(frame, "time line", true);
    ok &= TimeLine(earlier, "time line in the earlier picture", true);
    ok &= Within(TimeLineChanges(frame, earlier), "time line changed since the earlier picture", 20,
                 kAll);
    return ok;
}

// The pause: over the race's overlay, "PAUSED" in large red letters and "Press Space to
// continue..." in yellow below it.
bool IsPaused(const test::Frame& frame) {
    bool ok = TimeLine(frame, "time line", true);
    ok &= Within(frame, "PAUSED in red", test::TextBox(-0.35f, -0.3f, 0.2f, 200), test::IsRed, 2500,
                 kAll);
    ok &= Within(frame, "Press Space to continue... in yellow",
                 test::TextBox(-0.6f, 0.1f, 0.1f, 300), test::IsYellow, 1000, kAll);
    return ok;
}

// Game over: over the race's overlay, "GAME OVER" in red and the small yellow line below it,
// with nothing yellow where the pause has its line.
bool IsGameOver(const test::Frame& frame) {
    bool ok = TimeLine(frame, "time line", true);
    ok &= Within(frame, "GAME OVER in red", test::TextBox(-0.4f, -0.3f, 0.15f, 250), test::IsRed,
                 2500, kAll);
    ok &= Within(frame, "Press Space or Escape... in yellow",
                 test::TextBox(-0.5f, 0.0f, 0.05f, 300), test::IsYellow, 500, kAll);
    ok &= Within(frame, "Press Space to continue... in yellow",
                 test::TextBox(-0.6f, 0.1f, 0.1f, 300), test::IsYellow, 0, 500);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::string screen = argc >= 4 ? argv[1] : "";
    const bool race = screen == "race";
    const char* const screens[] = {"menu", "start-game", "levels", "race", "paused", "game-over"};
    if (std::find(std::begin(screens), std::end(screens), screen) == std::end(screens) ||
        argc != (race ? 5 : 4)) {
        std::fprintf(stderr,
                     "usage: %s <menu|start-game|levels|paused|game-over> <window dump> <png|->\n"
                     "       %s race <window dump> <png|-> <earlier dump>\n",
                     argv[0], argv[0]);
        return 2;
    }
    test::Frame frame;
    test::Frame earlier;
    try {
        frame = ReadDump(argv[2]);
        if (std::string(argv[3]) != "-")
            test::WritePng(argv[3], frame.pixels, frame.width, frame.height);
        if (race)
            earlier = ReadDump(argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    const auto wrongSize = [](const test::Frame& f) {
        if (f.width == test::kPictureWidth && f.height == test::kPictureHeight)
            return false;
        std::printf("the window is %d by %d, not %d by %d\n", f.width, f.height,
                    test::kPictureWidth, test::kPictureHeight);
        return true;
    };
    if (wrongSize(frame) || (race && wrongSize(earlier)))
        return 1;
    bool shown = false;
    if (screen == "menu" || screen == "start-game")
        shown = IsMenu(frame, screen == "menu" ? 0 : 1);
    else if (screen == "levels")
        shown = IsLevels(frame);
    else if (race)
        shown = IsRace(frame, earlier);
    else if (screen == "paused")
        shown = IsPaused(frame);
    else
        shown = IsGameOver(frame);
    return shown ? 0 : 1;
}
