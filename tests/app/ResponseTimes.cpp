// response_times <game folder>: how quickly the game answers, measured through a real sound
// server beside a bare SDL program, in one run. Run it by hand under a display and a PulseAudio
// server whose default sink's monitor it can record (tests/app/response-times/measure sets
// both up). It starts each program in a process of its own and records what the server plays:
//
// - start-up: from the launch of the process to the first audible sample of the title at the
//   server, three times for the game, with the marks of its start-up, and three times for a
//   bare program that opens a window and plays a tone at once;
// - the CPU that the menu uses while it waits;
// - a key to its sound: from a key press that the X server takes to the first audible sample at
//   the server, at random moments of the frame: for the game the lane-change beep in a race at
//   level 1 with every other sound file taken away, and for a bare program with the game's
//   audio buffer and a 60 Hz loop, a tone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "response-times/Child.h"
#include "response-times/Programs.h"
#include "response-times/Recording.h"
#include "response-times/XKeys.h"

using namespace response_times;

namespace {

namespace fs = std::filesystem;

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void Pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The lines a program writes, gathered as they come.
class Listener {
  public:
    explicit Listener(Child& child)
        : m_child(child), m_thread([this] {
              std::string line;
              while (m_child.ReadLine(line)) {
                  std::lock_guard<std::mutex> hold(m_lock);
                  m_lines.push_back(line);
              }
          }) {}
    ~Listener() {
        m_child.Terminate();
        m_thread.join();
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }
    // Waits for a line that begins with the text; the last such line, or "".
    std::string WaitFor(const std::string& start, double seconds) {
        const double until = Now() + seconds;
        for (;;) {
            const std::string line = Last(start);
            if (!line.empty() || Now() > until)
                return line;
            Pause(0.01);
        }
    }
    std::string Last(const std::string& start) {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line)
            if (line->rfind(start, 0) == 0)
                return *line;
        return "";
    }

  private:
    Child& m_child;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

// "name seconds" lines as marks.
std::map<std::string, double> Marks(const std::vector<std::string>& lines) {
    std::map<std::string, double> marks;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name;
        double seconds = 0.0;
        if (fields >> name >> seconds && seconds > 1.0)
            marks[name] = seconds;
    }
    return marks;
}

// A field "name=seconds" of a line.
double Field(const std::string& line, const std::string& name) {
    const size_t at = line.find(name + "=");
    return at == std::string::npos ? 0.0 : std::stod(line.substr(at + name.size() + 1));
}

struct Spread {
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
    size_t count = 0;
};
Spread SpreadOf(std::vector<double> values) {
    Spread s;
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !(v > -1.0); }),
                 values.end());
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.count = values.size();
    s.median = values.size() % 2 == 1
                   ? values[values.size() / 2]
                   : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
    s.low = values.front();
    s.high = values.back();
    return s;
}
std::string Ms(const Spread& s) {
    char text[96];
    std::snprintf(text, sizeof text, "median %5.1f ms (%5.1f to %5.1f)", 1000.0 * s.median,
                  1000.0 * s.low, 1000.0 * s.high);
    return text;
}

struct Launch {
    std::map<std::string, double> marks;
    double launched = 0.0;
    double heard = 0.0;
};

// One start of a program, to the first audible sample at the server.
Launch LaunchOnce(const std::string& self, const char* mode, const std::string& folder,
                  Recording& recording) {
    Launch run;
    run.launched = Now();
    {
        Child child({self, "--child", mode, folder});
        Listener listener(child);
        child.Wait();
        run.marks = Marks(listener.Lines());
    }
    recording.WaitFor(Now() + 1.0);
    run.heard = recording.FirstAudible(run.launched, run.launched + 15.0);
    Pause(0.5); // silence again before the next
    return run;
}

void ReportStartUp(const std::string& self, const std::string& folder, Recording& recording) {
    // The game's marks, in the order of its start-up, with what each step does.
    const std::pair<const char*, const char*> steps[] = {
        {"main", "process and libraries loaded"},
        {"initonce", "SDL video, the window and the OpenGL device"},
        {"initonce-end", "InitOnce: the loading text and the keyboard"},
        {"resources-end", "CreateDeviceResources: font, sky box, textures, menu picture"},
        {"restore-end", "RestoreDeviceResources"},
        {"first-frame", "to the first frame"},
        {"title-frame", "to the frame that plays the title"},
        {"title-played", "its update: LoadMenuSounds, the title and the music played"},
        {"left", "the first audible block left the audio callback"},
    };
    std::vector<Launch> games, bares;
    for (int i = 0; i < 3; ++i) {
        games.push_back(LaunchOnce(self, "game-start", folder, recording));
        bares.push_back(LaunchOnce(self, "bare-start", folder, recording));
    }
    std::printf("\nStart-up, from the launch of the process (ms), three runs each:\n");
    // One row: a mark of each run (or when it was heard), in ms since its launch.
    const auto row = [](const std::string& label, const std::vector<Launch>& runs,
                        const char* mark) {
        std::printf("  %-78s", label.c_str());
        for (const Launch& run : runs) {
            double at = run.heard;
            if (mark != nullptr) {
                const auto found = run.marks.find(mark);
                at = found != run.marks.end() ? found->second : 0.0;
            }
            if (at > 0.0)
                std::printf(" %7.1f", 1000.0 * (at - run.launched));
            else
                std::printf(" %7s", "-");
        }
        std::printf("\n");
    };
    std::printf("  %-78s %7s %7s %7s\n", "game", "1", "2", "3");
    for (const auto& [mark, what] : steps) {
        char label[96];
        std::snprintf(label, sizeof label, "%-14s %s", mark, what);
        row(label, games, mark);
    }
    row("game: the title heard at the sound server", games, nullptr);
    row("the output opened (its first block left the callback)", games, "output");
    row("bare program: the tone's first audible block left the callback", bares, "left");
    row("bare program: the tone heard at the sound server", bares, nullptr);
}

// A copy of the game's folder in which only the lane-change beep makes a sound.
std::string SilentCopy(const std::string& folder) {
    const fs::path copy =
        fs::temp_directory_path() / ("zindrel-response-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(folder, copy, fs::copy_options::recursive);
    for (const auto& file : fs::directory_iterator(copy / "sounds"))
        if (file.path().filename() != "beep4.wav")
            fs::remove(file.path());
    fs::remove(copy / "pause.wav");
    return copy.string();
}

struct KeyRun {
    std::vector<double> heard;   // key to the first audible sample at the server
    std::vector<double> seen;    // key to SDL's event
    std::vector<double> polled;  // SDL's event to the game's poll that took it
    std::vector<double> started; // the poll to the sound started
    std::vector<double> left;    // the start to the first audible block leaving the callback
    std::vector<double> server;  // that block to the sample heard at the server
    int missed = 0;
    std::string cpu;
    std::string granted; // the audio buffer SDL gave, in frames
};

// Presses at random moments, each held for a while; the game's car is steered away from the
// side it is on.
KeyRun PressKeys(const std::string& self, const char* mode, const std::string& folder,
                 Recording& recording, XKeys& keys, int count) {
    KeyRun run;
    Child child({self, "--child", mode, folder});
    Listener listener(child);
    if (listener.WaitFor("ready", 60.0).empty()) {
        std::printf("%s: not ready\n", mode);
        return run;
    }
    run.cpu = listener.Last("cpu");
    const std::string granted = listener.Last("granted");
    run.granted = granted.size() > 8 ? granted.substr(8) : "?";
    std::mt19937 random(7);
    std::uniform_real_distribution<double> gap(0.35, 0.45);
    std::vector<double> pressed;
    for (int i = 0; i < count; ++i) {
        const std::string lane = listener.Last("lane");
        const bool right = lane.empty() || std::stoi(lane.substr(5)) <= 0;
        const unsigned long key = right ? kXKeyRight : kXKeyLeft;
        pressed.push_back(keys.Send(key, true));
        Pause(0.12);
        keys.Send(key, false);
        Pause(gap(random));
    }
    child.WriteLine("quit");
    recording.WaitFor(Now() + 1.0);
    const std::vector<std::string> lines = listener.Lines();
    std::vector<std::string> beeps;
    for (const std::string& line : lines)
        if (line.rfind("beep ", 0) == 0)
            beeps.push_back(line);
    for (const double key : pressed) {
        const auto beep = std::find_if(beeps.begin(), beeps.end(), [key](const std::string& b) {
            return Field(b, "seen") > key && Field(b, "seen") < key + 0.2;
        });
        const double heard = recording.FirstAudible(key, key + 0.25);
        if (beep == beeps.end() || heard == 0.0) {
            ++run.missed;
            continue;
        }
        const double seen = Field(*beep, "seen");
        const double polled = Field(*beep, "polled") > 0.0 ? Field(*beep, "polled") : seen;
        const double started = Field(*beep, "started");
        const double left = Field(*beep, "left");
        run.heard.push_back(heard - key);
        run.seen.push_back(seen - key);
        run.polled.push_back(polled - seen);
        run.started.push_back(started - polled);
        run.left.push_back(left - started);
        run.server.push_back(heard - left);
    }
    return run;
}

void ReportKeys(const std::string& self, const std::string& folder, Recording& recording) {
    XKeys keys;
    if (!keys.Ready()) {
        std::printf("\nno X display for key presses (libX11, libXtst)\n");
        return;
    }
    const std::string silent = SilentCopy(folder);
    constexpr int kPresses = 40;
    const KeyRun game = PressKeys(self, "game-keys", silent, recording, keys, kPresses);
    const KeyRun bare = PressKeys(self, "bare-keys", silent, recording, keys, kPresses);
    fs::remove_all(silent);

    if (!game.cpu.empty()) {
        double own = 0.0, rasteriser = 0.0;
        char renderer[128] = {};
        std::sscanf(game.cpu.c_str(), "cpu %lf %lf %127[^\n]", &own, &rasteriser, renderer);
        std::printf("\nCPU in the menu: %.0f %% of one core for the game, %.0f %% more in the "
                    "software rasteriser's threads (%s)\n",
                    own, rasteriser, renderer);
    }
    std::printf("\nA key to its sound, %d presses each:\n", kPresses);
    const auto row = [](const char* what, const std::vector<double>& values) {
        std::printf("  %-58s %s\n", what, Ms(SpreadOf(values)).c_str());
    };
    std::printf(" game (lane-change beep), %zu heard, %d missed, audio buffer %s frames:\n",
                game.heard.size(), game.missed, game.granted.c_str());
    row("key to the sound heard at the server", game.heard);
    row("  key to SDL's event", game.seen);
    row("  the event to the game's poll", game.polled);
    row("  the poll to the beep started (the game's step)", game.started);
    row("  the start to its first audible block leaving the callback", game.left);
    row("  that block to the sample heard at the server", game.server);
    std::printf(" bare program (a tone), %zu heard, %d missed, audio buffer %s frames:\n",
                bare.heard.size(), bare.missed, bare.granted.c_str());
    row("key to the sound heard at the server", bare.heard);
    row("  key to SDL's event", bare.seen);
    row("  the event to its first audible block leaving the callback", bare.left);
    row("  that block to the sample heard at the server", bare.server);
    const Spread g = SpreadOf(game.heard);
    const Spread b = SpreadOf(bare.heard);
    if (b.median > 0.0)
        std::printf(" the game's median over the bare program's: %.2f\n", g.median / b.median);
}

int RunChild(const std::string& mode, const std::string& folder) {
    if (chdir(folder.c_str()) != 0)
        return 2;
    if (mode == "game-start")
        return RunGameStart();
    if (mode == "game-keys")
        return RunGameKeys();
    if (mode == "bare-start")
        return RunBareStart();
    if (mode == "bare-keys")
        return RunBareKeys();
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argv[3]);
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: %s <game folder>\n", argv[0]);
        return 2;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string folder = fs::canonical(argv[1]).string();
    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    Recording recording;
    if (!recording.Running()) {
        std::fprintf(stderr, "no sound server to record: parec found no default monitor\n");
        return 1;
    }
    Pause(0.5);
    ReportStartUp(self, folder, recording);
    ReportKeys(self, folder, recording);
    std::printf("\nload average at the end: %s\n", LoadAverage().c_str());
    return 0;
}
