#pragma once

#include <QString>
#include <QtGlobal>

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

/// Stores sixteen bytes as sixteen units.
inline void storeWidened(char16_t *out, __m128i bytes)
{
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
}

/// Stores the first `count` (under 16) units of `low` then `high`. Pieces of falling size, so a
/// short run is neither written past its end nor reloaded through memory.
inline char16_t *storeUnits(char16_t *out, __m128i low, __m128i high, unsigned count)
{
    if (count & 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), low);
        low = high;
        out += 8;
    }
    if (count & 4) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), low);
        low = _mm_srli_si128(low, 8);
        out += 4;
    }
    if (count & 2) {
        const auto pair = static_cast<quint32>(_mm_cvtsi128_si32(low));
        std::memcpy(out, &pair, sizeof pair);
        low = _mm_srli_si128(low, 4);
        out += 2;
    }
    if (count & 1)
        *out++ = static_cast<char16_t>(_mm_cvtsi128_si32(low));
    return out;
}

/// Widens from p until end, or until one of the ASCII `Stops` bytes, which is not consumed.
/// Bytes up to `readableEnd` (at or after `end`) may be loaded, though never used: the padding
/// of a file buffer spares the last run of each text a copy. `out` needs room for one unit per
/// byte from p to end. Returns where the input stopped.
template <char... Stops>
const unsigned char *widen(const unsigned char *p, const unsigned char *end, const unsigned char *readableEnd,
                           char16_t *&result)
{
    const __m128i zero = _mm_setzero_si128();
    // Kept out of memory: stores through a vector type may alias the caller's pointer.
    char16_t *out = result;
    while (p < end) {
        const auto left = static_cast<std::size_t>(end - p);
        if (left >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Widened and stored whole: at least as many units of room are left as bytes.
            storeWidened(out, bytes);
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
            __m128i bytes;
            if (readableEnd - p >= 16) {
                bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            } else {
                // Near the end of what may be read, a padded copy keeps the load inside it.
                alignas(16) unsigned char tail[16] = {};
                std::memcpy(tail, p, left);
                bytes = _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
            }
            const unsigned mask = detail::needsCare<Stops...>(bytes) | (0xFFFFu << left);
            const auto clean = unsigned(__builtin_ctz(mask));
            out = storeUnits(out, _mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero), clean);
            p += clean;
            if (p == end)
                break;
        }
        if (((*p == static_cast<unsigned char>(Stops)) || ...))
            break;
        out = detail::widenSequence(p, end, out);
    }
    result = out;
    return p;
}

/// The same, loading no byte at or after `end`.
template <char... Stops>
const unsigned char *widen(const unsigned char *p, const unsigned char *end, char16_t *&out)
{
    return widen<Stops...>(p, end, end, out);
}

} // namespace Utf8Widening

[[nodiscard]] QString decodeValidatedUtf8(std::string_view utf8);

/// How many UTF-16 units valid UTF-8 text decodes to: one per byte that does not continue a
/// character, and a second for each character beyond the Basic Multilingual Plane.
[[nodiscard]] qsizetype utf16Length(std::string_view utf8);
