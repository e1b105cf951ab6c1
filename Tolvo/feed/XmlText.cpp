#include "XmlText.h"

#include <array>
#include <cstring>

#include <emmintrin.h>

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

/// Decodes one UTF-8 sequence (the input is valid) at p into out; returns the end of each.
inline char16_t *decodeSequence(const unsigned char *&p, char16_t *out)
{
    const unsigned c = *p;
    if (c < 0x80) {
        *out++ = char16_t(c);
        p += 1;
    } else if (c < 0xE0) {
        *out++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
    } else if (c < 0xF0) {
        *out++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        p += 3;
    } else {
        const char32_t cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        *out++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
        *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        p += 4;
    }
    return out;
}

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

/// Bit i set where byte i is not ASCII, or is "&" or "<" when `stopAtMarkup`.
template <bool stopAtMarkup>
unsigned needsCare(__m128i bytes)
{
    unsigned mask = unsigned(_mm_movemask_epi8(bytes));
    if constexpr (stopAtMarkup) {
        const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
        mask |= unsigned(_mm_movemask_epi8(markup));
    }
    return mask;
}

/// Converts UTF-8 to UTF-16, sixteen ASCII bytes at a time, stopping early at "&" or "<" when
/// `stopAtMarkup`. `out` needs room for one unit per byte from p to the end of the whole text,
/// which also covers the sixteen units each wide step stores. Returns where the input stopped.
template <bool stopAtMarkup>
const unsigned char *convert(const unsigned char *p, const unsigned char *end, char16_t *&out)
{
    const __m128i zero = _mm_setzero_si128();
    while (p < end) {
        if (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            const unsigned mask = needsCare<stopAtMarkup>(bytes);
            if (mask == 0) {
                p += 16;
                out += 16;
                continue;
            }
            const unsigned clean = unsigned(__builtin_ctz(mask));
            p += clean;
            out += clean;
        } else {
            // Most texts end in a short run; widening it through a padded copy keeps it out of the
            // byte loop without reading or writing past either buffer. Zero padding needs no care.
            const auto left = std::size_t(end - p);
            alignas(16) unsigned char tail[16] = {};
            std::memcpy(tail, p, left);
            const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
            alignas(16) char16_t wide[16];
            _mm_store_si128(reinterpret_cast<__m128i *>(wide), _mm_unpacklo_epi8(bytes, zero));
            _mm_store_si128(reinterpret_cast<__m128i *>(wide + 8), _mm_unpackhi_epi8(bytes, zero));
            const unsigned mask = needsCare<stopAtMarkup>(bytes);
            const std::size_t clean = mask == 0 ? left : std::size_t(__builtin_ctz(mask));
            std::memcpy(out, wide, clean * sizeof(char16_t));
            p += clean;
            out += clean;
            if (p == end)
                return p;
        }
        if (stopAtMarkup && (*p == '&' || *p == '<'))
            return p;
        out = decodeSequence(p, out);
    }
    return p;
}

} // namespace

QString decodeXmlText(std::string_view text)
{
    // Decoding never needs more UTF-16 units than the text has bytes.
    QString decoded(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t *const start = reinterpret_cast<char16_t *>(decoded.data());
    char16_t *out = start;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    CDataReader cdata;

    while ((p = convert<true>(p, end, out)) != end) {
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
        convert<false>(content, content + section.content.size(), out);
        p += section.length;
    }
    decoded.truncate(out - start);
    return decoded;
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
