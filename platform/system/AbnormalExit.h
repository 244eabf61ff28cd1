#pragma once

#include <string>

namespace platform {

// Ends the process at once with exit code 3 after one line saying what went wrong and one saying
// that the program ended abnormally. No destructor or atexit handler runs.
[[noreturn]] void AbnormalExit(const std::string& problem);
// The same for a file that cannot be opened: the line names the file, the action and the reason.
[[noreturn]] void AbnormalExit(const char* fileName, const char* action, const char* reason);

} // namespace platform
