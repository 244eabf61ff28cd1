/*
 * Puts each fuzzer input into a file, for code that takes a path. Any failure to do so aborts, so
 * that the fuzzer stops there instead of going on without the input.
 */
#include "tests/support/FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace test {

namespace {

// Made at the first input, removed with everything in it at the normal end of the process.
struct Folder {
    Folder() {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error))
            base = std::filesystem::temp_directory_path();
        path = (base / "zindrel-fuzz-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in path itself.
        if (mkdtemp(path.data()) == nullptr)
            std::abort();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
};

} // namespace

std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
    static const Folder folder;
    const std::string path = folder.path + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // fclose counts too: buffered bytes may fail to be written only then.
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    return path;
}

} // namespace test
