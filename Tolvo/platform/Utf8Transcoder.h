#pragma once

#include <QStringView>

#include <emmintrin.h>

/// Converts UTF-16 text to UTF-8 while escaping, in one pass.
///
/// A policy decides what happens to the few ASCII characters that need care and to code units that
/// are not valid text. Runs of plain printable ASCII are copied sixteen units at a time with SSE2, which
/// keeps encoding large documents at memory speed.
///
/// Policy:
///   static constexpr int kMaxBytesPerUnit;           // worst output bytes per UTF-16 unit
///   static constexpr char16_t kSpecial[3];           // printable ASCII that needs escaping
///   static char *writeAscii(char *out, char16_t c);  // any ASCII unit that is special or < 0x20
///   static char *writeInvalid(char *out);            // unpaired surrogate
///   static char *writeNonCharacter(char *out, char16_t c); // U+FFFE or U+FFFF
namespace Utf8Transcoder {

namespace detail {

inline char *writeCodePoint(char *out, char32_t cp)
{
    if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

} // namespace detail

namespace detail {

// Bit i set where byte i of the packed units needs care. Packing saturates every unit above 0xFF
// to 0xFF and every unit at or above 0x8000 to 0x00, so anything that is not printable ASCII lands
// below 0x20 as a signed byte, where one comparison finds it.
template <typename Policy>
inline int needsCare(__m128i packed)
{
    __m128i bad = _mm_cmplt_epi8(packed, _mm_set1_epi8(0x20));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(packed, _mm_set1_epi8(static_cast<char>(Policy::kSpecial[0]))));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(packed, _mm_set1_epi8(static_cast<char>(Policy::kSpecial[1]))));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(packed, _mm_set1_epi8(static_cast<char>(Policy::kSpecial[2]))));
    return _mm_movemask_epi8(bad);
}

} // namespace detail

/// Writes text at out, which must have room for kMaxBytesPerUnit bytes per unit and at least 16
/// bytes; returns the end.
template <typename Policy>
char *append(char *out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();

    while (p < end) {
        // Sixteen units at a time are packed and stored whole; the bytes past a plain run are
        // overwritten by what follows, and the room for them is there.
        if (end - p >= 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
            const __m128i packed = _mm_packus_epi16(low, high);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), packed);
            const int mask = detail::needsCare<Policy>(packed);
            if (mask == 0) {
                out += 16;
                p += 16;
                continue;
            }
            const int clean = __builtin_ctz(static_cast<unsigned>(mask));
            out += clean;
            p += clean;
        } else if (end - p >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i packed = _mm_packus_epi16(units, units);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), packed);
            const int mask = detail::needsCare<Policy>(packed) & 0xFF;
            if (mask == 0) {
                out += 8;
                p += 8;
                continue;
            }
            const int clean = __builtin_ctz(static_cast<unsigned>(mask));
            out += clean;
            p += clean;
        }

        const char16_t c = *p++;
        if (c < 0x80) {
            if (c < 0x20 || c == Policy::kSpecial[0] || c == Policy::kSpecial[1] || c == Policy::kSpecial[2])
                out = Policy::writeAscii(out, c);
            else
                *out++ = static_cast<char>(c);
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p) - 0xDC00);
                ++p;
                out = detail::writeCodePoint(out, cp);
            } else {
                out = Policy::writeInvalid(out);
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            out = Policy::writeInvalid(out);
        } else if (c >= 0xFFFE) {
            out = Policy::writeNonCharacter(out, c);
        } else {
            out = detail::writeCodePoint(out, c);
        }
    }
    return out;
}

} // namespace Utf8Transcoder
