#include "game/TextFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
}

void CTextFileReader::Open(const std::string& fileName) {
    if (m_stream != nullptr)
        platform::AbnormalExit(fileName.c_str(), "reading", "a file is already open");
    // Without O_NONBLOCK a FIFO would hold the open until something writes to it; a regular
    // file reads the same with it.
    const int file = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        CannotOpen(fileName, "reading", errno);
    // Only a regular file surely ends: a device such as /dev/zero never does.
    struct stat info {};
    const int error = fstat(file, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    const char* reason = error != 0               ? std::strerror(error)
                         : !S_ISREG(info.st_mode) ? "not a regular file"
                                                  : nullptr;
    FILE* stream = reason == nullptr ? fdopen(file, "r") : nullptr;
    if (stream == nullptr) {
        if (reason == nullptr)
            reason = std::strerror(errno);
        close(file);
        platform::AbnormalExit(fileName.c_str(), "reading", reason);
    }
    m_stream = stream;
    m_atEnd = false;
}

std::vector<std::string> CTextFileReader::ReadWords() {
    if (m_atEnd || m_stream == nullptr)
        return {};
    m_line.clear();
    bool tooLong = false;
    int c = 0;
    while ((c = getc_unlocked(m_stream)) != EOF && c != '\n') {
        if (m_line.size() < kLongestLine)
            m_line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    // The end of the file, or a read error, which counts as the end; a last line without a line
    // end is still a line.
    if (c == EOF)
        m_atEnd = true;
    if (tooLong)
        return {};
    return SplitWords(m_line.data(), m_line.size());
}

void CTextFileReader::Close() {
    if (m_stream != nullptr)
        std::fclose(m_stream);
    m_stream = nullptr;
}

CTextFileWriter::CTextFileWriter(const std::string& fileName) : m_fileName(fileName) {
    // The open itself decides whether the file may be written, with the ids the player runs
    // under (a score file shared through the group of a setgid program included).
    const int file = open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        CannotOpen(fileName, "writing", errno);
    if (StartReplacing(file)) {
        close(file);
        return;
    }
    // A device or a pipe cannot be truncated, nor need it be.
    [[maybe_unused]] const int truncated = ftruncate(file, 0);
    m_stream = fdopen(file, "w");
    if (m_stream == nullptr) {
        const int error = errno;
        close(file);
        CannotOpen(fileName, "writing", error);
    }
}

bool CTextFileWriter::StartReplacing(int file) {
    // A replace gives the file the player as owner and drops its other names; only a file that
    // loses nothing by it is replaced.
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 ||
        info.st_nlink != 1 || info.st_uid != geteuid())
        return false;
    // The path where links lead, as long as it still names the file just opened.
    char* resolved = realpath(m_fileName.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    const std::string target = resolved;
    std::free(resolved);
    struct stat there {};
    if (stat(target.c_str(), &there) != 0 || there.st_dev != info.st_dev ||
        there.st_ino != info.st_ino)
        return false;

    // One name for every save, so that saves cut short leave at most one file behind, which
    // the next save removes.
    const std::string temporary = target + ".tmp";
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = open(temporary.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST && unlink(temporary.c_str()) == 0)
        fd = open(temporary.c_str(), flags, 0600);
    if (fd < 0)
        return false; // the folder cannot be written
    struct stat made {};
    const bool same =
        fstat(fd, &made) == 0 &&
        (made.st_gid == info.st_gid || fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0) &&
        fchmod(fd, info.st_mode & 07777) == 0;
    m_stream = same ? fdopen(fd, "w") : nullptr;
    if (m_stream == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    m_target = target;
    m_temporary = temporary;
    return true;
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
    if (!m_temporary.empty())
        m_written += line;
    if (std::fwrite(line.data(), 1, line.size(), m_stream) != line.size() ||
        std::fflush(m_stream) != 0)
        Failed();
}

void CTextFileWriter::Failed() {
    if (m_error == 0)
        m_error = errno != 0 ? errno : EIO;
}

void CTextFileWriter::Close() {
    if (m_stream == nullptr)
        return;
    FILE* stream = m_stream;
    m_stream = nullptr;
    if (m_temporary.empty()) {
        std::fclose(stream);
        return;
    }
    if (std::fflush(stream) != 0 || fsync(fileno(stream)) != 0)
        Failed();
    if (std::fclose(stream) != 0)
        Failed();
    if (m_error != 0) {
        unlink(m_temporary.c_str());
        // Without room for a second copy the lines still fit where the old ones were, as a
        // plain save puts them; after any other failure the old content stays whole.
        if (m_error == ENOSPC || m_error == EDQUOT)
            WriteInPlace();
        return;
    }
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        unlink(m_temporary.c_str());
        WriteInPlace();
        return;
    }
    // Make the rename itself durable.
    const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

void CTextFileWriter::WriteInPlace() {
    // The replace could not be finished (the folder became read-only, another save took the
    // temporary file, the disk is full): the lines go into the file itself.
    const int file = open(m_fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        CannotOpen(m_fileName, "writing", errno);
    for (size_t done = 0; done < m_written.size();) {
        const ssize_t n = write(file, m_written.data() + done, m_written.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // not reported, as with any failed write
        done += static_cast<size_t>(n);
    }
    close(file);
}
