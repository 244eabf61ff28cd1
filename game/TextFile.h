#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads a text file line by line as lists of whitespace-separated words. Lines may end with
// CR LF or LF. A file that cannot be opened stops the program (exit code 3).
class CTextFileReader {
  public:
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
    char* m_line = nullptr; // getline's buffer, kept between lines
    size_t m_lineCapacity = 0;
};

// Writes a text file line by line; every line feed becomes CR LF. The lines go to a temporary file
// beside the target, which replaces the target only when the writer is closed after every write
// succeeded, so an interrupted save never leaves a truncated file. A file that cannot be opened
// for writing stops the program (exit code 3).
class CTextFileWriter {
  public:
    explicit CTextFileWriter(const std::string& fileName);
    CTextFileWriter(const CTextFileWriter&) = delete;
    CTextFileWriter& operator=(const CTextFileWriter&) = delete;
    ~CTextFileWriter();

    void WriteLine(const std::string& text);
    void Close();

  private:
    FILE* m_stream = nullptr;
    std::string m_target;
    std::string m_temporary;
    bool m_failed = false;
};

// Splits a line into its words; whitespace is space, tab, LF, VT, FF and CR.
std::vector<std::string> SplitWords(const char* text, size_t length);
