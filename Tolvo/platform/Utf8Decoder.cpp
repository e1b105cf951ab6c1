#include "Utf8Decoder.h"

#include <emmintrin.h>

QString decodeValidatedUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // A UTF-8 text never has more UTF-16 units than bytes.
    QString text(static_cast<qsizetype>(utf8.size()), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = p + utf8.size();
    const __m128i zero = _mm_setzero_si128();

    while (p < end) {
        if (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Widened and stored whole: at least as many units of room are left as bytes.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            const int nonAscii = _mm_movemask_epi8(bytes);
            if (nonAscii == 0) {
                p += 16;
                out += 16;
                continue;
            }
            const int ascii = __builtin_ctz(static_cast<unsigned>(nonAscii));
            p += ascii;
            out += ascii;
        }
        const unsigned char lead = *p;
        const auto continuation = [&](int i) { return p + i < end ? char32_t(p[i] & 0x3F) : char32_t(0); };
        if (lead < 0x80) {
            *out++ = lead;
            p += 1;
        } else if (lead < 0xE0) {
            *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | continuation(1));
            p += 2;
        } else if (lead < 0xF0) {
            *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | (continuation(1) << 6) | continuation(2));
            p += 3;
        } else {
            const char32_t cp = (char32_t(lead & 0x07) << 18) | (continuation(1) << 12) | (continuation(2) << 6)
                | continuation(3);
            const char32_t offset = cp - 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + ((offset >> 10) & 0x3FF));
            if (out - begin < text.size())
                *out++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
            p += 4;
        }
    }
    text.truncate(out - begin);
    return text;
}
