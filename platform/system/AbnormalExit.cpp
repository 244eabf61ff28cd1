#include "platform/system/AbnormalExit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

void WriteAll(const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace

void AbnormalExit(const std::string& problem) {
    // Plain write(2): stdio buffers may be in any state, and nothing of the program may run.
    const std::string program = program_invocation_short_name;
    WriteAll(program + ": " + problem + "\n" + program + ": the program has ended abnormally\n");
    ::_exit(3);
}

void AbnormalExit(const char* fileName, const char* action, const char* reason) {
    AbnormalExit(std::string("cannot open \"") + fileName + "\" for " + action + ": " + reason);
}

} // namespace platform
