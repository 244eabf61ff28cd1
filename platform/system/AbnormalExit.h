#pragma once

namespace platform {

// Ends the process at once with exit code 3 after one line naming the file and the reason, and
// one saying that the program ended abnormally. No destructor or atexit handler runs.
[[noreturn]] void AbnormalExit(const char* fileName, const char* action, const char* reason);

} // namespace platform
