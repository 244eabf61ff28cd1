#include "audio/SoundFileReport.h"

#include <cstdio>
#include <set>
#include <string>

#include "platform/sound/Sound.h"

void ReportSoundFile(const char* file) {
    static std::set<std::string> reported;
    const std::string& why = platform::sound::LastLoadError();
    if (why.empty() || !reported.insert(file).second)
        return;
    std::fprintf(stderr, "Zindrel: %s: %s; the game goes on without this sound\n", file,
                 why.c_str());
}
