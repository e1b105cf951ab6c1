#pragma once

#include <QStringView>

#include <emmintrin.h>

/// Converts UTF-16 text to UTF-8 while escaping, in one pass.
///
/// A policy decides what happens to the few ASCII characters that need care and to code units that
/// are not valid text. Runs of plain printable ASCII are copied eight units at a time with SSE2, which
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

/// Writes text at out, which must have room for kMaxBytesPerUnit bytes per unit and at least 8 bytes;
/// returns the end.
template <typename Policy>
char *append(char *out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();

    const __m128i offset = _mm_set1_epi16(0x20);
    const __m128i printableSpan = _mm_set1_epi16(0x7F - 0x20);
    const __m128i special0 = _mm_set1_epi16(static_cast<short>(Policy::kSpecial[0]));
    const __m128i special1 = _mm_set1_epi16(static_cast<short>(Policy::kSpecial[1]));
    const __m128i special2 = _mm_set1_epi16(static_cast<short>(Policy::kSpecial[2]));

    while (p < end) {
        if (end - p >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // unit - 0x20 <= 0x5F (unsigned) exactly for 0x20..0x7F
            const __m128i shifted = _mm_sub_epi16(units, offset);
            const __m128i outside = _mm_subs_epu16(shifted, printableSpan);
            __m128i bad = _mm_xor_si128(_mm_cmpeq_epi16(outside, _mm_setzero_si128()), _mm_set1_epi16(-1));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(units, special0));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(units, special1));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(units, special2));
            const int mask = _mm_movemask_epi8(bad);
            // All eight bytes are stored even when only the first few are plain: the room is there,
            // and the bytes past the plain run are overwritten next.
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
            if (mask == 0) {
                out += 8;
                p += 8;
                continue;
            }
            const int clean = __builtin_ctz(static_cast<unsigned>(mask)) / 2;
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
