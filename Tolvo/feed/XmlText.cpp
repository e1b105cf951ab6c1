#include "XmlText.h"

#include "platform/Utf8Decoder.h"

#include <array>

namespace {

constexpr std::string_view kCDataStart = "<![CDATA[";
constexpr std::string_view kCDataEnd = "]]>";

struct PredefinedEntity
{
    std::string_view nameAndSemicolon;
    char character;
};

constexpr std::array<PredefinedEntity, 5> kPredefinedEntities = {{
    {"amp;", '&'},
    {"lt;", '<'},
    {"gt;", '>'},
    {"quot;", '"'},
    {"apos;", '\''},
}};

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

struct Reference
{
    char32_t codePoint = 0;
    std::size_t length = 0; // 0: not a reference to decode
};

/// The entity or character reference whose "&" starts `text`.
Reference readReference(std::string_view text)
{
    const std::string_view rest = text.substr(1);
    if (!rest.starts_with('#')) {
        for (const PredefinedEntity &entity : kPredefinedEntities) {
            if (rest.starts_with(entity.nameAndSemicolon))
                return {char32_t(entity.character), 1 + entity.nameAndSemicolon.size()};
        }
        return {};
    }

    const bool hex = rest.size() > 1 && rest[1] == 'x';
    const std::size_t firstDigit = hex ? 2 : 1;
    std::size_t at = firstDigit;
    char32_t value = 0;
    for (; at < rest.size(); ++at) {
        const char c = rest[at];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = unsigned((c | 0x20) - 'a' + 10);
        else
            break;
        // Past the last code point the value only has to stay out of range, not grow.
        if (value <= 0x10FFFF)
            value = value * (hex ? 16 : 10) + digit;
    }
    if (at == firstDigit || at == rest.size() || rest[at] != ';' || !isXmlCharacter(value))
        return {};
    return {value, 1 + at + 1};
}

/// Finds CDATA sections. Once an end marker is missing it is missing for every later start too,
/// so it is not looked for again: text full of unterminated sections would turn quadratic.
class CDataReader
{
public:
    struct Section
    {
        std::string_view content;
        std::size_t length = 0; // 0: no complete section here
    };

    Section read(std::string_view text)
    {
        if (!m_endMayFollow || !text.starts_with(kCDataStart))
            return {};
        const std::size_t close = text.find(kCDataEnd, kCDataStart.size());
        if (close == text.npos) {
            m_endMayFollow = false;
            return {};
        }
        return {text.substr(kCDataStart.size(), close - kCDataStart.size()), close + kCDataEnd.size()};
    }

private:
    bool m_endMayFollow = true;
};

char16_t *writeCodePoint(char16_t *out, char32_t cp)
{
    if (cp < 0x10000) {
        *out++ = char16_t(cp);
    } else {
        *out++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
        *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    return out;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

namespace {

/// Decodes into `out`, which has room for a unit per byte of text; returns the end of the units.
char16_t *decodeXmlUnits(std::string_view text, const char *readableEnd, char16_t *out)
{
    const auto *const readable = reinterpret_cast<const unsigned char *>(readableEnd);
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    CDataReader cdata;

    while ((p = Utf8Widening::widen<'&', '<'>(p, end, readable, out)) != end) {
        const std::string_view rest(reinterpret_cast<const char *>(p), std::size_t(end - p));
        if (*p == '&') {
            const Reference reference = readReference(rest);
            if (reference.length == 0) {
                *out++ = u'&';
                ++p;
            } else {
                out = writeCodePoint(out, reference.codePoint);
                p += reference.length;
            }
            continue;
        }
        const CDataReader::Section section = cdata.read(rest);
        if (section.length == 0) {
            *out++ = u'<';
            ++p;
            continue;
        }
        const auto *content = reinterpret_cast<const unsigned char *>(section.content.data());
        Utf8Widening::widen<>(content, content + section.content.size(), readable, out);
        p += section.length;
    }
    return out;
}

/// One ASCII byte always stands for itself; sharing one copy of each keeps feeds of many tiny
/// items from paying an allocation per text.
const QString *singleAsciiText(std::string_view text)
{
    static const std::array<QString, 128> kAsciiCharacters = [] {
        std::array<QString, 128> characters;
        for (std::size_t c = 0; c < characters.size(); ++c)
            characters[c] = QString(QChar(char16_t(c)));
        return characters;
    }();
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80)
        return &kAsciiCharacters[static_cast<unsigned char>(text[0])];
    return nullptr;
}

} // namespace

QString decodeXmlText(std::string_view text)
{
    if (const QString *ascii = singleAsciiText(text))
        return *ascii;
    // Decoding never needs more UTF-16 units than the text has bytes.
    QString decoded(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t *const start = reinterpret_cast<char16_t *>(decoded.data());
    decoded.truncate(decodeXmlUnits(text, text.data() + text.size(), start) - start);
    return decoded;
}

QString decodeXmlText(std::string_view text, const char *readableEnd, TextArena &arena)
{
    if (const QString *ascii = singleAsciiText(text))
        return *ascii;
    char16_t *const room = arena.room(static_cast<qsizetype>(text.size()));
    const qsizetype size = decodeXmlUnits(text, readableEnd, room) - room;
    // Empty, not null, as the texts of a feed always were.
    return size == 0 ? QString(0, Qt::Uninitialized) : arena.take(size);
}

std::string decodeXmlTextToUtf8(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    CDataReader cdata;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest[0] == '&') {
            if (const Reference reference = readReference(rest); reference.length != 0) {
                appendUtf8(decoded, reference.codePoint);
                at += reference.length;
                continue;
            }
        } else if (rest[0] == '<') {
            if (const CDataReader::Section section = cdata.read(rest); section.length != 0) {
                decoded += section.content;
                at += section.length;
                continue;
            }
        }
        decoded += rest[0];
        ++at;
    }
    return decoded;
}
