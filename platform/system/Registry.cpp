#include "platform/system/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

struct RegistryKey {
    std::string file;                    // empty for the root
    std::map<std::string, DWORD> values; // in name order, as the file lists them
};

namespace {

RegistryKey g_currentUser;

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return {};
    return std::string(home) + "/.config";
}

// The key's path below the root, made of the key names with "Software" dropped. Names that
// could leave the settings folder (empty, ".", "..") are refused.
bool KeyFile(const char* subKey, std::string* file) {
    std::string path = subKey;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    std::string relative;
    size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == "." || name == "..")
            return false;
        if (!(first && name == "Software"))
            relative += (relative.empty() ? "" : "/") + name;
        first = false;
    }
    if (relative.empty())
        return false;
    const std::string folder = ConfigFolder();
    if (folder.empty())
        return false;
    *file = folder + "/" + relative + ".conf";
    return true;
}

bool MakeFolders(const std::string& file) {
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    const std::string folder = file.substr(0, file.rfind('/'));
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void ReadValues(RegistryKey* key) {
    std::ifstream in(key->file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        char* end = nullptr;
        const std::string text = line.substr(equals + 1);
        const unsigned long value = std::strtoul(text.c_str(), &end, 10);
        if (end != text.c_str() && *end == '\0' && value <= 0xFFFFFFFFul)
            key->values[line.substr(0, equals)] = static_cast<DWORD>(value);
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteValues(const RegistryKey& key) {
    std::string bytes;
    for (const auto& [name, value] : key.values)
        bytes += name + "=" + std::to_string(value) + "\n";
    std::string temporary = key.file + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    close(fd);
    if (!written || std::rename(temporary.c_str(), key.file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

const HKEY HKEY_CURRENT_USER = &g_currentUser;

LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, const void* security, HKEY* result, DWORD* disposition) {
    (void)options;
    (void)access;
    if (root != HKEY_CURRENT_USER || subKey == nullptr || reserved != 0 || keyClass != nullptr ||
        security != nullptr || result == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string file;
    if (!KeyFile(subKey, &file))
        return ERROR_INVALID_PARAMETER;
    if (!MakeFolders(file))
        return ERROR_ACCESS_DENIED;
    auto* key = new RegistryKey{file, {}};
    struct stat info {};
    const bool existed = stat(file.c_str(), &info) == 0;
    if (existed)
        ReadValues(key);
    if (disposition != nullptr)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = key;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const uint8_t* data,
                    DWORD size) {
    if (key == nullptr || key == HKEY_CURRENT_USER || name == nullptr || name[0] == '\0' ||
        std::strpbrk(name, "=\n\r") != nullptr || reserved != 0 || type != REG_DWORD ||
        data == nullptr || size != sizeof(DWORD))
        return ERROR_INVALID_PARAMETER;
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    const auto previous = key->values;
    key->values[name] = value;
    if (!WriteValues(*key)) {
        key->values = previous;
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

LONG RegQueryDwordValue(HKEY key, const char* name, DWORD* value) {
    if (key == nullptr || name == nullptr || value == nullptr)
        return ERROR_INVALID_PARAMETER;
    const auto found = key->values.find(name);
    if (found == key->values.end())
        return ERROR_FILE_NOT_FOUND;
    *value = found->second;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (key == nullptr || key == HKEY_CURRENT_USER)
        return ERROR_INVALID_PARAMETER;
    delete key;
    return ERROR_SUCCESS;
}

const char* RegistryKeyFile(HKEY key) {
    return key != nullptr ? key->file.c_str() : "";
}
