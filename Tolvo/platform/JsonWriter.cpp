#include "JsonWriter.h"

#include "Utf8Transcoder.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

struct JsonEscaping
{
    static constexpr int kMaxBytesPerUnit = 6; // \u00XX
    static constexpr char16_t kSpecial[3] = {u'"', u'\\', u'/'};

    static char *writeAscii(char *out, char16_t c)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        *out++ = '\\';
        switch (c) {
        case u'"':
        case u'\\':
        case u'/':
            *out++ = static_cast<char>(c);
            return out;
        case u'\b':
            *out++ = 'b';
            return out;
        case u'\f':
            *out++ = 'f';
            return out;
        case u'\n':
            *out++ = 'n';
            return out;
        case u'\r':
            *out++ = 'r';
            return out;
        case u'\t':
            *out++ = 't';
            return out;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
            return out;
        }
    }

    // Stored text must be valid UTF-8; a lone surrogate becomes U+FFFD.
    static char *writeInvalid(char *out)
    {
        *out++ = '\xEF';
        *out++ = '\xBF';
        *out++ = '\xBD';
        return out;
    }

    static char *writeNonCharacter(char *out, char16_t c)
    {
        *out++ = '\xEF';
        *out++ = '\xBF';
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        return out;
    }
};

} // namespace

void JsonWriter::reserve(qsizetype bytes)
{
    room(bytes);
}

char *JsonWriter::room(qsizetype bytes)
{
    const qsizetype needed = m_size + bytes;
    if (needed > m_bytes.size())
        m_bytes.resize(std::max(needed, m_bytes.size() * 2));
    return m_bytes.data() + m_size;
}

void JsonWriter::raw(char c)
{
    *room(1) = c;
    ++m_size;
}

void JsonWriter::raw(std::string_view text)
{
    std::memcpy(room(static_cast<qsizetype>(text.size())), text.data(), text.size());
    m_size += static_cast<qsizetype>(text.size());
}

void JsonWriter::string(QStringView text)
{
    char *const start = room(text.size() * JsonEscaping::kMaxBytesPerUnit + 2);
    char *out = start;
    *out++ = '"';
    out = Utf8Transcoder::append<JsonEscaping>(out, text);
    *out++ = '"';
    m_size += out - start;
}

void JsonWriter::key(std::string_view key)
{
    char *out = room(static_cast<qsizetype>(key.size()) + 3);
    *out++ = '"';
    std::memcpy(out, key.data(), key.size());
    out += key.size();
    *out++ = '"';
    *out++ = ':';
    m_size += static_cast<qsizetype>(key.size()) + 3;
}

bool JsonWriter::number(double value)
{
    if (!std::isfinite(value))
        return false;
    constexpr qsizetype kMaxDigits = 32;
    char *out = room(kMaxDigits);
    const auto result = std::to_chars(out, out + kMaxDigits, value);
    m_size += result.ptr - out;
    return true;
}

QByteArray JsonWriter::take()
{
    m_bytes.truncate(m_size);
    m_size = 0;
    return std::exchange(m_bytes, {});
}
