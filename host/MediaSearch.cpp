#include "host/MediaSearch.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// A file that can be opened for reading; folders do not count.
bool IsReadableFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

HRESULT Copy(char* path, size_t capacity, const std::string& found) {
    if (found.size() + 1 > capacity)
        return E_INVALIDARG;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return S_OK;
}

} // namespace

HRESULT HostFindMediaFile(char* path, size_t capacity, const char* name) {
    if (path == nullptr || name == nullptr || capacity == 0)
        return E_INVALIDARG;
    const std::string given = name;
    if (IsReadableFile(given))
        return Copy(path, capacity, given);
    const size_t slash = given.find_last_of("/\\");
    if (slash != std::string::npos) {
        const std::string bare = given.substr(slash + 1);
        if (IsReadableFile(bare))
            return Copy(path, capacity, bare);
    }
    return E_FILENOTFOUND;
}
