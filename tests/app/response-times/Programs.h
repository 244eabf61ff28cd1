#pragma once

#include <string>

// The programs that the response-time tool starts and listens to. Each runs in a process of its
// own, from its start, and writes what it measured to standard output, one "name seconds" line
// a mark (seconds of the machine's monotonic clock); it ends when its standard input closes or
// says "quit".
namespace response_times {

// The game from its start: the marks of its start-up, until its title is heard.
int RunGameStart();
// The game in the menu (its CPU), then racing at level 1 with nothing to crash into, the only
// sound the lane-change beep: a "beep" line for every one, "lane x" when a change ends.
int RunGameKeys();
// A bare SDL program: a window, a 60 Hz loop and a 512-frame audio buffer, and a tone at once.
int RunBareStart();
// The same, with a tone at every key press.
int RunBareKeys();

// Writes one line to standard output at once.
void Say(const std::string& line);
void Mark(const char* name, double seconds);
// True once standard input has closed or said "quit"; never waits.
bool AskedToQuit();

} // namespace response_times
