#pragma once

#include <QString>

#include <string_view>

/// An element's text as XML defines it, from the raw UTF-8 text between its tags: the markers of
/// CDATA sections are removed (their content kept verbatim), and the predefined entities (&amp;
/// &lt; &gt; &quot; &apos;) and numeric character references (&#38; &#x26;) are decoded.
/// An unknown or malformed entity, or a reference to a character XML does not allow, is kept as
/// written, as is an unterminated CDATA section and any other markup. `text` must be valid UTF-8.
[[nodiscard]] QString decodeXmlText(std::string_view text);

/// The text without the XML white space (space, tab, line feed, carriage return) at its ends.
[[nodiscard]] QString withoutXmlSpaceAround(const QString &text);

/// Where the first "&" or "<" at or after `from` stands, or npos: text without either reads as it
/// is written.
[[nodiscard]] std::size_t findXmlMarkup(std::string_view text, std::size_t from = 0);

/// Whether the text is empty or white space once what XML cannot hold is left out, as the feed
/// writer leaves it out: C0 controls other than tab, line feed and carriage return, lone
/// surrogates, U+FFFE and U+FFFF. Such a text is written as an empty element.
[[nodiscard]] bool isBlankOnceWritten(QStringView text);
