#include "platform/render/XLexer.h"

namespace platform::render {

namespace {

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsNumberStart(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

bool IsNumberChar(char c) {
    return IsNumberStart(c) || c == 'e' || c == 'E';
}

} // namespace

void XLexer::SkipSpaceAndComments() {
    while (m_at < m_text.size()) {
        const char c = m_text[m_at];
        if (c == '\n') {
            ++m_line;
            ++m_at;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            ++m_at;
        } else if (c == '#' || (c == '/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '/')) {
            while (m_at < m_text.size() && m_text[m_at] != '\n')
                ++m_at;
        } else {
            return;
        }
    }
}

bool XLexer::Delimited(char close, XToken* token) {
    const size_t start = ++m_at;
    while (m_at < m_text.size() && m_text[m_at] != close) {
        if (m_text[m_at] == '\n')
            ++m_line;
        ++m_at;
    }
    if (m_at == m_text.size())
        return false;
    token->text = m_text.substr(start, m_at - start);
    ++m_at;
    return true;
}

XToken XLexer::Next() {
    SkipSpaceAndComments();
    XToken token;
    token.line = m_line;
    if (m_at == m_text.size())
        return token;
    const char c = m_text[m_at];
    const size_t start = m_at;
    switch (c) {
    case '{':
        token.kind = XTokenKind::Open;
        break;
    case '}':
        token.kind = XTokenKind::Close;
        break;
    case ',':
    case ';':
        token.kind = XTokenKind::Separator;
        break;
    case '"':
    case '<':
        // An unclosed string or GUID runs to the end of the file, which ends the reading.
        if (!Delimited(c == '"' ? '"' : '>', &token))
            return XToken{XTokenKind::End, {}, m_line};
        token.kind = c == '"' ? XTokenKind::String : XTokenKind::Guid;
        return token;
    default:
        if (IsNameStart(c) || IsNumberStart(c)) {
            const bool name = IsNameStart(c);
            while (m_at < m_text.size() &&
                   (name ? IsNameChar(m_text[m_at]) : IsNumberChar(m_text[m_at])))
                ++m_at;
            token.kind = name ? XTokenKind::Name : XTokenKind::Number;
            token.text = m_text.substr(start, m_at - start);
            return token;
        }
        token.kind = XTokenKind::Other;
        break;
    }
    token.text = m_text.substr(start, 1);
    ++m_at;
    return token;
}

} // namespace platform::render
