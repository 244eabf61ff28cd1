#pragma once

#include <cstddef>
#include <string_view>

// The words of a text .x file after its 16-byte header: names, numbers, quoted strings, GUIDs in
// angle brackets, braces and the separators ',' and ';'. Comments (// and #) and white space
// are passed over; any other character is a word of its own, for the reader to refuse where it
// expects something else.
namespace platform::render {

enum class XTokenKind { End, Name, Number, String, Guid, Open, Close, Separator, Other };

struct XToken {
    XTokenKind kind = XTokenKind::End;
    std::string_view text; // strings and GUIDs without their delimiters
    int line = 1;
};

class XLexer {
  public:
    XLexer(std::string_view text, int line) : m_text(text), m_line(line) {}

    XToken Next();
    // Bytes not yet read, to bound the counts the file gives.
    size_t Remaining() const { return m_text.size() - m_at; }
    int Line() const { return m_line; }

  private:
    void SkipSpaceAndComments();
    // A string or GUID up to its closing delimiter; false when the file ends first.
    bool Delimited(char close, XToken* token);

    std::string_view m_text;
    size_t m_at = 0;
    int m_line;
};

} // namespace platform::render
