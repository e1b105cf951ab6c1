#include "Utf8Decoder.h"

QString decodeValidatedUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // A UTF-8 text never has more UTF-16 units than bytes.
    QString text(static_cast<qsizetype>(utf8.size()), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    Utf8Widening::widen<>(p, p + utf8.size(), out);
    text.truncate(out - begin);
    return text;
}

qsizetype utf16Length(std::string_view utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = p + utf8.size();
    // Ones where a unit starts, summed sixteen bytes at a time: no bit counting instruction is
    // assumed. As signed bytes, continuation bytes are -128 to -65 and four-byte leads -16 to -12.
    const __m128i one = _mm_set1_epi8(1);
    __m128i sums = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i starts = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-65)), one);
        const __m128i fourByteLeads = _mm_and_si128(
            _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17)), _mm_cmplt_epi8(bytes, _mm_setzero_si128())), one);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_add_epi8(starts, fourByteLeads), _mm_setzero_si128()));
    }
    qsizetype units = _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    for (; p < end; ++p)
        units += ((*p & 0xC0) != 0x80) + (*p >= 0xF0);
    return units;
}
