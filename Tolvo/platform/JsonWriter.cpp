#include "JsonWriter.h"

#include <QChar>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

char *escaped(char *out, char16_t c)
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

char *utf8(char *out, char32_t cp)
{
    if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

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
    // Most texts need no escape and hold no surrogate: Qt's own converter writes them. Each test
    // is a mask as wide as a unit, so the compiler checks many units at once.
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    char16_t special = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = p[i];
        special |= char16_t(-(c < 0x20)) | char16_t(-(c == u'"')) | char16_t(-(c == u'\\'))
            | char16_t(-(c == u'/')) | char16_t(-((c & 0xF800) == 0xD800));
    }
    if (!special) {
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        out = encoder.appendToBuffer(out, text);
        *out++ = '"';
        return out;
    }
    while (p < end) {
        const char16_t c = *p++;
        if (c >= 0x80) {
            char32_t cp = c;
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
                cp = QChar::surrogateToUcs4(c, *p++);
            else if (QChar::isSurrogate(c))
                cp = 0xFFFD; // Stored text must be valid UTF-8.
            out = utf8(out, cp);
        } else if (c < 0x20 || c == u'"' || c == u'\\' || c == u'/') {
            out = escaped(out, c);
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    *out++ = '"';
    return out;
}

char *JsonWriter::number(char *out, double value)
{
    if (!std::isfinite(value))
        return nullptr;
    // The shortest form of a large number can be a run of digits too long for a 64-bit integer,
    // which readers refuse; in scientific form it reads back.
    if (std::fabs(value) >= 0x1p63)
        return std::to_chars(out, out + kMaxNumberBytes, value, std::chars_format::scientific).ptr;
    return std::to_chars(out, out + kMaxNumberBytes, value).ptr;
}

QByteArray JsonWriter::take()
{
    m_bytes.truncate(m_size);
    m_size = 0;
    return std::exchange(m_bytes, {});
}
