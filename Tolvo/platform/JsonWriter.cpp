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

char *JsonWriter::reserve(qsizetype bytes)
{
    const qsizetype needed = m_size + bytes;
    if (needed > m_bytes.size())
        m_bytes.resize(std::max(needed, m_bytes.size() + m_bytes.size() / 2));
    return m_bytes.data() + m_size;
}

void JsonWriter::commit(char *cursor)
{
    m_size = cursor - m_bytes.constData();
}

char *JsonWriter::string(char *out, QStringView text)
{
    *out++ = '"';
    out = Utf8Transcoder::append<JsonEscaping>(out, text);
    *out++ = '"';
    return out;
}

char *JsonWriter::number(char *out, double value)
{
    if (!std::isfinite(value))
        return nullptr;
    return std::to_chars(out, out + kMaxNumberBytes, value).ptr;
}

QByteArray JsonWriter::take()
{
    m_bytes.truncate(m_size);
    m_size = 0;
    return std::exchange(m_bytes, {});
}
