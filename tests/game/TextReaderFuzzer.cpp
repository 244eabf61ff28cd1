// Any bytes read as a text file: every line comes back as words without a crash, and the words
// hold no whitespace.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/TextFile.h"
#include "tests/support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTextFileReader reader(test::WriteFuzzFile("text", data, size));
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
