#pragma once

#include <QString>

#include <cstddef>
#include <vector>

#include <emmintrin.h>

/// Decodes JSON string texts straight to UTF-16, checked as strictly as simdjson's DOM checks
/// them: well-formed UTF-8, no raw control characters, only the eight named escapes and \u with
/// four hex digits, and a surrogate escape only as a high one followed by a low one.
///
/// `text` starts just after the opening quote and `end` is the end of the document. 16 bytes may
/// be loaded from any place before `end`, so kPadding bytes after it must be readable; what they
/// hold never makes a string valid.
class JsonStringDecoder
{
public:
    static constexpr std::ptrdiff_t kPadding = 16;

    /// Returns the position after the closing quote, or nullptr if the string is invalid or not
    /// closed before `end`, leaving `into` unchanged.
    [[nodiscard]] const char *decode(const char *text, const char *end, QString &into);

    /// Bit i set where byte i ends a run of plain text: a quote, a backslash, or a control character
    /// or a byte that is not ASCII, which are both below 0x20 as signed bytes.
    [[nodiscard]] static unsigned plainRunEnds(__m128i bytes)
    {
        const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
        const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
        const __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(quote, backslash))));
    }

private:
    [[nodiscard]] const char *decodeEscaped(const char *text, const char *end, QString &into);

    // Escaped texts are decoded in one pass into this buffer, reused from string to string, then
    // copied out at their exact size.
    std::vector<char16_t> m_units;
};
