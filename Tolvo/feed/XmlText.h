#pragma once

#include "platform/TextArena.h"

#include <QString>

#include <string>
#include <string_view>

/// An element's text as XML defines it, from the raw UTF-8 text between its tags: the markers of
/// CDATA sections are removed (their content kept verbatim), and the predefined entities (&amp;
/// &lt; &gt; &quot; &apos;) and numeric character references (&#38; &#x26;) are decoded.
/// An unknown or malformed entity, or a reference to a character XML does not allow, is kept as
/// written, as is an unterminated CDATA section and any other markup. `text` must be valid UTF-8.
[[nodiscard]] QString decodeXmlText(std::string_view text);

/// The same, stored in `arena`, where the bytes after `text` up to `readableEnd` may be loaded
/// (never used): texts inside a padded document decode without copying their last bytes aside.
[[nodiscard]] QString decodeXmlText(std::string_view text, const char *readableEnd, TextArena &arena);

/// The same, as UTF-8.
[[nodiscard]] std::string decodeXmlTextToUtf8(std::string_view text);
