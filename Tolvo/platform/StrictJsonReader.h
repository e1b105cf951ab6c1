#pragma once

#include "JsonStringDecoder.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

/// Reads one JSON document front to back in a single pass, accepting exactly what simdjson's DOM
/// parser accepts: RFC 8259 and UTF-8, at most kMaxDepth nested containers, integers that fit in 64
/// bits and finite numbers. Texts are decoded straight from the bytes; any value nothing reads is
/// still checked with checkValue().
///
/// Any check that fails ends the read: every later call fails too.
class StrictJsonReader
{
public:
    /// Less free capacity than this after the document makes a copy of it.
    static constexpr qsizetype kPadding = JsonStringDecoder::kPadding;
    /// Depth of a container, the root being 1, at which the DOM fails one that is not empty.
    static constexpr int kMaxDepth = 1024;

    explicit StrictJsonReader(const QByteArray &json);

    /// Enters the array or object that comes next; fails if something else does.
    [[nodiscard]] bool enterArray() { return enter('['); }
    [[nodiscard]] bool enterObject() { return enter('{'); }
    /// Whether another element of the innermost array follows, reading the comma before it; false
    /// after its closing bracket, and on an error.
    [[nodiscard]] bool nextElement() { return nextItem(']'); }
    /// The same for the innermost object's members, reading the key and its colon. An escaped key
    /// is decoded, and stays valid until the next key.
    [[nodiscard]] bool nextMember(std::string_view &key);

    /// Reads `bytes` when the document goes on with exactly them, else reads nothing: for a form
    /// known to be valid JSON, such as the one this app writes. With position() and rewind(), a
    /// caller tries such a form and comes back to read any other.
    template <std::size_t N>
    [[nodiscard]] bool skipExactly(const char (&bytes)[N])
    {
        // Of a known size, the comparison is a few loads rather than a call.
        constexpr std::size_t size = N - 1;
        if (std::size_t(m_end - m_p) < size || std::memcmp(m_p, bytes, size) != 0)
            return false;
        m_p += size;
        return true;
    }
    [[nodiscard]] bool skipExactly(std::string_view bytes)
    {
        if (std::size_t(m_end - m_p) < bytes.size() || std::memcmp(m_p, bytes.data(), bytes.size()) != 0)
            return false;
        m_p += bytes.size();
        return true;
    }
    [[nodiscard]] const char *position() const { return m_p; }
    [[nodiscard]] const char *end() const { return m_end; }
    void rewind(const char *position) { m_p = position; }
    /// A reader of the same bytes from `position` on, where an element of an array other than its
    /// first starts: for reading a long array in pieces at once. It has failed if this one has.
    [[nodiscard]] StrictJsonReader continuedAt(const char *position) const
    {
        StrictJsonReader reader(*this);
        reader.m_p = position;
        reader.m_atContainerStart = false;
        return reader;
    }

    /// The values' readers step over white space before them. With an `arena`, the text is stored
    /// in it.
    [[nodiscard]] bool readString(QString &into, TextArena *arena = nullptr);
    /// A string holding only printable ASCII and no escape, without decoding it; for any other
    /// value nothing is read (and nothing fails).
    [[nodiscard]] std::optional<std::string_view> readPlainString();
    /// A number as the DOM reads it: an integer becomes the nearest double (so -0 is 0), any other
    /// number is rounded to the nearest double and must be finite.
    [[nodiscard]] std::optional<double> readNumber();
    /// Checks a value nothing reads, to its full depth; `depth` is its own.
    [[nodiscard]] bool checkValue(int depth);

    [[nodiscard]] bool failed() const { return m_failed; }
    /// Whether everything read was valid and only white space follows.
    [[nodiscard]] bool atEnd();

private:
    bool fail();
    [[nodiscard]] bool enter(char open);
    void skipSpace()
    {
        const char *p = m_p;
        while (p < m_end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
        m_p = p;
    }
    [[nodiscard]] char peek() const { return m_p < m_end ? *m_p : '\0'; }
    [[nodiscard]] bool nextItem(char close)
    {
        if (m_failed)
            return false;
        skipSpace();
        // Containers nest, so only the innermost one can be at its start.
        if (std::exchange(m_atContainerStart, false)) {
            if (peek() != close)
                return true;
        } else if (peek() == ',') {
            ++m_p;
            skipSpace();
            return true;
        } else if (peek() != close) {
            return fail();
        }
        ++m_p;
        return false;
    }
    /// A key with an escape or a byte that is not printable ASCII.
    [[nodiscard]] bool readDecodedKey(std::string_view &key);

    QByteArray m_copy;
    const char *m_p = nullptr;
    const char *m_end = nullptr;
    bool m_atContainerStart = false;
    bool m_failed = false;
    std::string m_key;
};
