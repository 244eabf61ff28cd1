#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "Programs.h"

namespace response_times {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void Mark(const char* name, double seconds) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %.6f", name, seconds);
    Say(text);
}

bool AskedToQuit() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0)
        return false;
    char text[64];
    const ssize_t got = read(STDIN_FILENO, text, sizeof text);
    return got <= 0 ||
           std::string(text, static_cast<size_t>(got)).find("quit") != std::string::npos;
}

} // namespace response_times
