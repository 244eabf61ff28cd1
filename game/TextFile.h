#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads a text file line by line as lists of whitespace-separated words. Lines may end with
// CR LF or LF. A file that cannot be opened, and anything that is not a regular file (a folder,
// a device, a FIFO), stops the program (exit code 3).
class CTextFileReader {
  public:
    // A longer line, far beyond any that the game's files hold, is read as a line without words
    // (its characters up to its line end are passed over), so that no file makes a line without
    // bound.
    static constexpr size_t kLongestLine = 4096;

    CTextFileReader() = default;
    explicit CTextFileReader(const std::string& fileName);
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;
    ~CTextFileReader();

    void Open(const std::string& fileName);
    bool AtEnd() const { return m_atEnd; }
    std::vector<std::string> ReadWords();
    void Close();

  private:
    FILE* m_stream = nullptr;
    bool m_atEnd = false;
    std::string m_line; // kept between lines, so that its room is reused
};

// Writes a text file line by line; every line feed becomes CR LF. A file that cannot be opened
// for writing stops the program (exit code 3). A file that the player owns, that has no other
// name and that lies in a folder the player can write is replaced whole when the writer is
// closed, through a temporary file beside it, so an interrupted save leaves the old content;
// where the replace cannot finish (the rename fails, or the disk has no room for the copy) the
// lines go into the file itself. Every other file is written in place, each line as it comes,
// so that it keeps its owner, group and links; so is an empty one, which has nothing to lose.
class CTextFileWriter {
  public:
    explicit CTextFileWriter(const std::string& fileName);
    CTextFileWriter(const CTextFileWriter&) = delete;
    CTextFileWriter& operator=(const CTextFileWriter&) = delete;
    ~CTextFileWriter();

    void WriteLine(const std::string& text);
    void Close();

  private:
    bool StartReplacing(int file);
    void Failed(); // keeps the first error
    void WriteInPlace();

    FILE* m_stream = nullptr;
    std::string m_fileName;
    // Only while replacing: the file's own path, the temporary file and what went into it.
    std::string m_target;
    std::string m_temporary;
    std::string m_written;
    int m_error = 0;
};

// Splits a line into its words; whitespace is space, tab, LF, VT, FF and CR.
std::vector<std::string> SplitWords(const char* text, size_t length);
