#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

/// Reads a date written as text from left to right, for the RFC 822 and the W3C date readers.
/// White space around the whole text is left out: both readers allow it.
class DateTextCursor
{
public:
    explicit DateTextCursor(std::string_view text)
        : m_text(text)
    {
        while (!m_text.empty() && isSpace(m_text.front()))
            m_text.remove_prefix(1);
        while (!m_text.empty() && isSpace(m_text.back()))
            m_text.remove_suffix(1);
    }

    [[nodiscard]] bool atEnd() const { return m_at == m_text.size(); }
    [[nodiscard]] bool startsWithLetter() const { return !atEnd() && isLetter(m_text[m_at]); }

    /// Returns whether any whitespace was there.
    bool skipSpace()
    {
        const std::size_t start = m_at;
        while (!atEnd() && isSpace(m_text[m_at]))
            ++m_at;
        return m_at != start;
    }

    bool take(char c)
    {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    std::string_view letters()
    {
        const std::size_t start = m_at;
        while (!atEnd() && isLetter(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    /// A run of digits whose length is one of the allowed ones; the length goes to `length`.
    std::optional<int> number(std::size_t minLength, std::size_t maxLength, std::size_t *length = nullptr)
    {
        const std::size_t start = m_at;
        int value = 0;
        while (!atEnd() && isDigit(m_text[m_at]) && m_at - start < maxLength + 1) {
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
        }
        const std::size_t count = m_at - start;
        if (count < minLength || count > maxLength)
            return std::nullopt;
        if (length)
            *length = count;
        return value;
    }

    /// Exactly `length` digits, whatever follows them.
    std::optional<int> digits(std::size_t length)
    {
        int value = 0;
        for (std::size_t i = 0; i < length; ++i) {
            if (atEnd() || !isDigit(m_text[m_at]))
                return std::nullopt;
            value = value * 10 + (m_text[m_at++] - '0');
        }
        return value;
    }

    /// The digits after a decimal point, as a part of a second.
    std::optional<double> fraction()
    {
        double value = 0;
        double scale = 0.1;
        const std::size_t start = m_at;
        while (!atEnd() && isDigit(m_text[m_at])) {
            value += (m_text[m_at++] - '0') * scale;
            scale /= 10;
        }
        return m_at == start ? std::nullopt : std::optional(value);
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    std::string_view m_text;
    std::size_t m_at = 0;
};
