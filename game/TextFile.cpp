#include "game/TextFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/AbnormalExit.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[noreturn]] void CannotOpen(const std::string& fileName, const char* action, int error) {
    platform::AbnormalExit(fileName.c_str(), action, std::strerror(error));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::vector<std::string> SplitWords(const char* text, size_t length) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < length) {
        while (i < length && IsSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < length && !IsSpace(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text + start, i - start);
    }
    return words;
}

CTextFileReader::CTextFileReader(const std::string& fileName) {
    Open(fileName);
}

CTextFileReader::~CTextFileReader() {
    Close();
    std::free(m_line);
}

void CTextFileReader::Open(const std::string& fileName) {
    if (m_stream != nullptr)
        platform::AbnormalExit(fileName.c_str(), "reading", "a file is already open");
    FILE* stream = std::fopen(fileName.c_str(), "r");
    if (stream == nullptr)
        CannotOpen(fileName, "reading", errno);
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        std::fclose(stream);
        CannotOpen(fileName, "reading", error);
    }
    m_stream = stream;
    m_atEnd = false;
}

std::vector<std::string> CTextFileReader::ReadWords() {
    if (m_atEnd || m_stream == nullptr)
        return {};
    const ssize_t length = getline(&m_line, &m_lineCapacity, m_stream);
    if (length < 0) {
        // The end of the file, or a read error, which counts as the end.
        m_atEnd = true;
        return {};
    }
    size_t used = static_cast<size_t>(length);
    if (used > 0 && m_line[used - 1] == '\n')
        --used;
    else
        m_atEnd = true; // the last line had no line end
    return SplitWords(m_line, used);
}

void CTextFileReader::Close() {
    if (m_stream != nullptr)
        std::fclose(m_stream);
    m_stream = nullptr;
}

CTextFileWriter::CTextFileWriter(const std::string& fileName) {
    std::error_code ignored;
    // Replace the file a link points to, as writing through the link would.
    m_target = std::filesystem::is_symlink(fileName, ignored)
                   ? std::filesystem::canonical(fileName, ignored).string()
                   : fileName;
    if (m_target.empty())
        m_target = fileName;

    struct stat info {};
    const bool exists = stat(m_target.c_str(), &info) == 0;
    const int statError = exists ? 0 : errno;
    if (exists && S_ISDIR(info.st_mode))
        CannotOpen(fileName, "writing", EISDIR);
    if (exists && access(m_target.c_str(), W_OK) != 0)
        CannotOpen(fileName, "writing", errno);
    if (!exists && statError != ENOENT)
        CannotOpen(fileName, "writing", statError);
    if (!exists && access(FolderOf(m_target).c_str(), W_OK) != 0)
        CannotOpen(fileName, "writing", errno);

    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        m_temporary = m_target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 1000))
            CannotOpen(fileName, "writing", errno);
    }
    if (exists)
        fchmod(fd, info.st_mode & 07777);
    m_stream = fdopen(fd, "w");
    if (m_stream == nullptr) {
        const int error = errno;
        close(fd);
        unlink(m_temporary.c_str());
        CannotOpen(fileName, "writing", error);
    }
}

CTextFileWriter::~CTextFileWriter() {
    Close();
}

void CTextFileWriter::WriteLine(const std::string& text) {
    if (m_stream == nullptr)
        return;
    std::string line;
    line.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\n')
            line += '\r';
        line += c;
    }
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), m_stream) != line.size() ||
        std::fflush(m_stream) != 0)
        m_failed = true;
}

void CTextFileWriter::Close() {
    if (m_stream == nullptr)
        return;
    if (std::fflush(m_stream) != 0 || fsync(fileno(m_stream)) != 0)
        m_failed = true;
    if (std::fclose(m_stream) != 0)
        m_failed = true;
    m_stream = nullptr;
    if (m_failed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        unlink(m_temporary.c_str());
        return;
    }
    // Make the rename itself durable.
    const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}
