#pragma once

#include <QString>

#include <cstring>
#include <string_view>

#include <emmintrin.h>

/// UTF-8 to UTF-16 for text that a validator has already accepted (simdjson validates every
/// document it parses, and the RSS import checks its file). Runs of ASCII are widened sixteen bytes
/// at a time. Invalid input gives unspecified text, never a read or write outside the buffers.
namespace Utf8Widening {

namespace detail {

/// Bit i set where byte i is not ASCII or is one of the stop bytes.
template <char... Stops>
inline unsigned needsCare(__m128i bytes)
{
    unsigned mask = unsigned(_mm_movemask_epi8(bytes));
    ((mask |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stops))))), ...);
    return mask;
}

/// One multi-byte sequence at p; a sequence cut short by the end becomes U+FFFD.
inline char16_t *widenSequence(const unsigned char *&p, const unsigned char *end, char16_t *out)
{
    const unsigned lead = *p;
    const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (end - p < length) {
        *out++ = u'\uFFFD';
        p = end;
        return out;
    }
    if (length == 2) {
        *out++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3F));
    } else if (length == 3) {
        *out++ = char16_t(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    } else {
        const char32_t cp = ((lead & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        *out++ = char16_t(0xD800 + (((cp - 0x10000) >> 10) & 0x3FF));
        *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    p += length;
    return out;
}

} // namespace detail

/// Widens from p until end, or until one of the ASCII `Stops` bytes, which is not consumed.
/// `out` needs room for one unit per byte from p to end. Returns where the input stopped.
template <char... Stops>
const unsigned char *widen(const unsigned char *p, const unsigned char *end, char16_t *&out)
{
    const __m128i zero = _mm_setzero_si128();
    while (p < end) {
        if (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Widened and stored whole: at least as many units of room are left as bytes.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            const unsigned mask = detail::needsCare<Stops...>(bytes);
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
            const unsigned mask = detail::needsCare<Stops...>(bytes);
            const std::size_t clean = mask == 0 ? left : std::size_t(__builtin_ctz(mask));
            std::memcpy(out, wide, clean * sizeof(char16_t));
            p += clean;
            out += clean;
            if (p == end)
                return p;
        }
        if (((*p == static_cast<unsigned char>(Stops)) || ...))
            return p;
        out = detail::widenSequence(p, end, out);
    }
    return p;
}

} // namespace Utf8Widening

[[nodiscard]] QString decodeValidatedUtf8(std::string_view utf8);
