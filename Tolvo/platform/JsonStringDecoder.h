#pragma once

#include "TextArena.h"

#include <QString>

#include <cstddef>

#include <emmintrin.h>

/// JSON string texts, checked as strictly as simdjson's DOM checks them: well-formed UTF-8, no raw
/// control characters, only the eight named escapes and \u with four hex digits, and a surrogate
/// escape only as a high one followed by a low one.
namespace JsonStringDecoder {

/// Bytes that must be readable after the document: 16 are loaded at a time from any place before
/// its end. What they hold never makes a text valid.
inline constexpr std::ptrdiff_t kPadding = 16;

/// Decodes the text starting at `text`, just after its opening quote, straight to UTF-16; `end` is
/// the end of the document. Returns the position after the closing quote, or nullptr if the text
/// is invalid or not closed before `end`, leaving `into` unchanged. With an `arena`, the text is
/// stored in it.
[[nodiscard]] const char *decode(const char *text, const char *end, QString &into, TextArena *arena = nullptr);

/// Bit i set where byte i ends a run of plain text: a quote, a backslash, or a control character or
/// a byte that is not ASCII, which are both below 0x20 as signed bytes.
[[nodiscard]] inline unsigned plainRunEnds(__m128i bytes)
{
    const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    const __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(quote, backslash))));
}

} // namespace JsonStringDecoder
