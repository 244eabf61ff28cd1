// Any bytes read as a text file: every line comes back as words without a crash, and the words
// hold no whitespace.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game/TextFile.h"

namespace {

std::string InputFile() {
    static const std::string path = [] {
        char name[] = "/tmp/zindrel-text-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = InputFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    CTextFileReader reader(path);
    size_t bytes = 0;
    while (!reader.AtEnd()) {
        for (const std::string& word : reader.ReadWords()) {
            if (word.empty() || word.find_first_of(" \t\n\v\f\r") != std::string::npos)
                std::abort();
            bytes += word.size();
        }
    }
    if (bytes > size)
        std::abort();
    return 0;
}
