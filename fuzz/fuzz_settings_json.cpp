// rss_settings.json bytes: decoding never crashes nor reads outside the bytes; decoded settings
// encode to bytes that decode back to the same settings and encode to the same bytes again.
#include "FuzzCheck.h"

#include "records/BlogJson.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<RSSSettings> decoded = decodeSettings(bytes);
    if (!decoded)
        return 0;

    const QByteArray encoded = encodeSettings(*decoded);
    const std::optional<RSSSettings> again = decodeSettings(encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->title == decoded->title && again->link == decoded->link
        && again->description == decoded->description);
    FUZZ_CHECK(*again == *decoded);
    FUZZ_CHECK(encodeSettings(*again) == encoded);
    return 0;
}
