#include "JsonStringDecoder.h"

#include "Utf8Decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace {

using Byte = unsigned char;

// Less room than this left in an arena's block starts another.
constexpr qsizetype kMinSpareUnits = 64;

__m128i load(const Byte *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

/// The value of four hex digits, or a value above 0xFFFF when one is not a hex digit.
std::uint32_t hexQuad(const Byte *p)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned c = p[i];
        std::uint32_t digit;
        if (c - '0' < 10)
            digit = c - '0';
        else if ((c | 0x20) - 'a' < 6)
            digit = (c | 0x20) - 'a' + 10;
        else
            return 0x10000;
        value = (value << 4) | digit;
    }
    return value;
}

/// One escape at p, a backslash. A valid one is all hex digits and letters, so it ends before
/// the closing quote; an invalid one stops at the quote.
bool decodeEscape(const Byte *&p, char16_t *&out)
{
    char16_t unit;
    switch (p[1]) {
    case '"': unit = u'"'; break;
    case '\\': unit = u'\\'; break;
    case '/': unit = u'/'; break;
    case 'b': unit = u'\b'; break;
    case 'f': unit = u'\f'; break;
    case 'n': unit = u'\n'; break;
    case 'r': unit = u'\r'; break;
    case 't': unit = u'\t'; break;
    case 'u': {
        const std::uint32_t code = hexQuad(p + 2);
        if (code > 0xFFFF || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (p[6] != '\\' || p[7] != 'u')
                return false;
            const std::uint32_t low = hexQuad(p + 8);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            *out++ = char16_t(code);
            *out++ = char16_t(low);
            p += 12;
            return true;
        }
        *out++ = char16_t(code);
        p += 6;
        return true;
    }
    default:
        return false;
    }
    *out++ = unit;
    p += 2;
    return true;
}

bool isContinuation(Byte b)
{
    return (b & 0xC0) == 0x80;
}

/// One multi-byte UTF-8 sequence at p, if well formed: no overlong form, surrogate or value past
/// U+10FFFF.
bool decodeSequence(const Byte *&p, char16_t *&out)
{
    const unsigned lead = p[0];
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    if (lead < 0xE0) {
        if (!isContinuation(p[1]))
            return false;
        *out++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
        return true;
    }
    // The second byte's range excludes the overlong forms, surrogates and values past U+10FFFF.
    const unsigned second = p[1];
    const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high || !isContinuation(p[2]))
        return false;
    if (lead < 0xF0) {
        *out++ = char16_t(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (p[2] & 0x3F));
        p += 3;
        return true;
    }
    if (!isContinuation(p[3]))
        return false;
    const char32_t cp = ((lead & 0x07) << 18) | ((second & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    *out++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
    *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    p += 4;
    return true;
}


/// Bit i set where byte i needs more than widening before a known closing quote: a backslash, a
/// control character or a byte that is not ASCII.
unsigned specialsBeforeQuote(__m128i bytes)
{
    const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), backslash)));
}

/// Decodes the text from p to its closing quote into `out`, which has room for a unit per byte: no
/// byte, escape or sequence needs more units than it has bytes. Returns the end of the units.
char16_t *decodeBounded(const Byte *p, const Byte *const quote, char16_t *out)
{
    const __m128i zero = _mm_setzero_si128();
    for (;;) {
        const std::ptrdiff_t left = quote - p;
        unsigned clean;
        if (left >= 32) {
            const __m128i first = load(p);
            const __m128i second = load(p + 16);
            const unsigned mask = specialsBeforeQuote(first) | specialsBeforeQuote(second) << 16;
            Utf8Widening::storeWidened(out, first);
            Utf8Widening::storeWidened(out + 16, second);
            if (mask == 0) {
                p += 32;
                out += 32;
                continue;
            }
            clean = unsigned(__builtin_ctz(mask));
            out += clean;
        } else if (left > 0) {
            // Loads past the quote are covered by the padding; what they hold is not used.
            const __m128i block = load(p);
            const __m128i low = _mm_unpacklo_epi8(block, zero);
            const __m128i high = _mm_unpackhi_epi8(block, zero);
            clean = unsigned(__builtin_ctz(specialsBeforeQuote(block) | ~0u << std::min<std::ptrdiff_t>(left, 16)));
            if (clean == 16) {
                Utf8Widening::storeWidened(out, block);
                p += 16;
                out += 16;
                continue;
            }
            out = Utf8Widening::storeUnits(out, low, high, clean);
        } else {
            break;
        }
        p += clean;
        if (p == quote)
            break;
        if (*p == '\\') {
            if (!decodeEscape(p, out))
                return nullptr;
        } else if (*p < 0x20 || !decodeSequence(p, out)) {
            return nullptr;
        }
    }
    return out;
}

/// Decodes the text from p, whose closing quote is not known yet, into `out` in one pass. Returns
/// the position after the quote, or nullptr when the text is invalid or not closed before `end`,
/// and also when its units would reach `outEnd`, which `roomRanOut` then tells.
const Byte *decodeToQuote(const Byte *p, const Byte *const end, char16_t *&out, const char16_t *const outEnd,
                          bool &roomRanOut)
{
    for (;;) {
        // Sixteen units, then an escape's two.
        if (outEnd - out < 18) {
            roomRanOut = true;
            return nullptr;
        }
        if (p >= end)
            return nullptr;
        // Bytes loaded past the end are covered by the padding; a stop found there fails.
        const __m128i block = load(p);
        const unsigned mask = JsonStringDecoder::plainRunEnds(block);
        Utf8Widening::storeWidened(out, block);
        if (mask == 0) {
            p += 16;
            out += 16;
            continue;
        }
        const auto clean = unsigned(__builtin_ctz(mask));
        p += clean;
        out += clean;
        if (p >= end)
            return nullptr;
        if (*p == '"')
            return p + 1;
        if (*p == '\\') {
            if (!decodeEscape(p, out))
                return nullptr;
        } else if (*p < 0x20 || !decodeSequence(p, out)) {
            return nullptr;
        }
    }
}

bool decodeInto(const Byte *p, const Byte *const quote, QString &into, TextArena *arena)
{
    const auto bytes = qsizetype(quote - p);
    if (bytes == 0) {
        into = QString();
        return true;
    }
    if (arena) {
        char16_t *const room = arena->room(bytes);
        const char16_t *const end = decodeBounded(p, quote, room);
        if (!end)
            return false;
        into = arena->take(end - room);
        return true;
    }
    QString text(bytes, Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(text.data());
    const char16_t *const end = decodeBounded(p, quote, begin);
    if (!end)
        return false;
    if (end - begin < bytes)
        text.truncate(end - begin);
    into = std::move(text);
    return true;
}

} // namespace

namespace JsonStringDecoder {

const char *decode(const char *text, const char *end, QString &into, TextArena *arena)
{
    if (arena) {
        // One pass into the room the arena has left; a text too long for it is decoded as below.
        qsizetype capacity = 0;
        char16_t *const room = arena->spare(kMinSpareUnits, capacity);
        char16_t *out = room;
        bool roomRanOut = false;
        const Byte *const after = decodeToQuote(reinterpret_cast<const Byte *>(text),
                                                reinterpret_cast<const Byte *>(end), out, room + capacity, roomRanOut);
        if (after) {
            into = arena->take(out - room);
            return reinterpret_cast<const char *>(after);
        }
        if (!roomRanOut)
            return nullptr;
    }

    // libc's wide search finds quotes; the first one that no odd run of backslashes escapes closes
    // the text, which is then decoded straight into a string of its size.
    const char *quote = text;
    for (;;) {
        quote = static_cast<const char *>(std::memchr(quote, '"', std::size_t(end - quote)));
        if (!quote)
            return nullptr;
        const char *backslashes = quote;
        while (backslashes > text && backslashes[-1] == '\\')
            --backslashes;
        if ((quote - backslashes) % 2 == 0)
            break;
        ++quote;
    }
    const auto *const bytes = reinterpret_cast<const Byte *>(text);
    return decodeInto(bytes, reinterpret_cast<const Byte *>(quote), into, arena) ? quote + 1 : nullptr;
}

} // namespace JsonStringDecoder
