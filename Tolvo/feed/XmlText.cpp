#include "XmlText.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <array>
#include <cstring>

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

template <typename Out>
void appendCodePoint(Out &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/// Decodes the reference whose "&" is at the start of `text`. Returns how many bytes it takes,
/// or 0 when it is not a reference to decode (and nothing was written).
template <typename Out>
std::size_t decodeReference(std::string_view text, Out &out)
{
    const std::string_view rest = text.substr(1);
    if (!rest.starts_with('#')) {
        for (const PredefinedEntity &entity : kPredefinedEntities) {
            if (rest.starts_with(entity.nameAndSemicolon)) {
                out.push_back(entity.character);
                return 1 + entity.nameAndSemicolon.size();
            }
        }
        return 0;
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
        return 0;
    appendCodePoint(out, value);
    return 1 + at + 1;
}

const char *findByte(const char *from, const char *end, char c)
{
    const void *found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char *>(found) : end;
}

template <typename Out>
void decodeInto(std::string_view text, Out &out)
{
    const char *const end = text.data() + text.size();
    const char *at = text.data();
    const char *ampersand = findByte(at, end, '&');
    const char *lessThan = findByte(at, end, '<');
    // Once a CDATA end marker is missing, it is missing for every later start too: looking
    // again would make text full of unterminated sections quadratic.
    bool cdataEndSeen = true;

    while (true) {
        const char *special = std::min(ampersand, lessThan);
        out.append(at, special - at);
        at = special;
        if (at == end)
            return;

        if (at == ampersand) {
            const std::size_t length = decodeReference(std::string_view(at, end - at), out);
            if (length == 0)
                out.push_back(*at++);
            else
                at += length;
            ampersand = findByte(at, end, '&');
            continue;
        }

        const std::string_view rest(at, end - at);
        const std::size_t close
            = rest.starts_with(kCDataStart) && cdataEndSeen ? rest.find(kCDataEnd, kCDataStart.size()) : rest.npos;
        if (close == rest.npos) {
            if (rest.starts_with(kCDataStart))
                cdataEndSeen = false;
            out.push_back(*at++);
        } else {
            out.append(at + kCDataStart.size(), static_cast<qsizetype>(close - kCDataStart.size()));
            at += close + kCDataEnd.size();
            if (ampersand < at)
                ampersand = findByte(at, end, '&');
        }
        lessThan = findByte(at, end, '<');
    }
}

// What decodeInto needs of std::string, in QVarLengthArray's terms.
struct Utf8String
{
    std::string &text;
    void push_back(char c) { text.push_back(c); }
    void append(const char *from, qsizetype size) { text.append(from, static_cast<std::size_t>(size)); }
};

// The same, written as UTF-16; bytes of one character may come in separate calls.
struct Utf16String
{
    QChar *end;
    QStringDecoder decoder {QStringDecoder::Utf8};
    void push_back(char c) { append(&c, 1); }
    void append(const char *from, qsizetype size) { end = decoder.appendToBuffer(end, QByteArrayView(from, size)); }
};

} // namespace

QString decodeXmlText(std::string_view text)
{
    const char *const end = text.data() + text.size();
    if (findByte(text.data(), end, '&') == end && findByte(text.data(), end, '<') == end)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));

    // Decoding never makes the text longer.
    constexpr std::size_t kCopiedAtMost = 1 << 16;
    if (text.size() <= kCopiedAtMost) {
        QVarLengthArray<char, 2048> decoded;
        decoded.reserve(static_cast<qsizetype>(text.size()));
        decodeInto(text, decoded);
        return QString::fromUtf8(decoded.constData(), decoded.size());
    }
    // A huge element is decoded straight into the result (slower): a UTF-8 copy as well would
    // bring a file of one such element to four times its size in memory.
    QString decoded(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    Utf16String out {decoded.data()};
    decodeInto(text, out);
    decoded.truncate(out.end - decoded.constData());
    return decoded;
}

std::string decodeXmlTextToUtf8(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    Utf8String out {decoded};
    decodeInto(text, out);
    return decoded;
}
