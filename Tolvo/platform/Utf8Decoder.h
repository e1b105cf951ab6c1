#pragma once

#include <QString>

#include <string_view>

/// UTF-8 to QString for text that a validator has already accepted (simdjson validates every
/// document it parses). Runs of ASCII are widened sixteen bytes at a time.
///
/// Invalid input gives unspecified text, never a read outside `utf8`.
[[nodiscard]] QString decodeValidatedUtf8(std::string_view utf8);
