// rss_settings.json bytes: decoding never crashes nor reads outside the bytes, accepts exactly what
// simdjson's DOM accepted with the same texts, and decoded settings re-encode to bytes that decode
// to the same settings and encode to the same bytes.
#include "DomReference.h"
#include "FuzzCheck.h"

#include "records/BlogJson.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray tight(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArray padded;
    padded.reserve(tight.size() + kJsonPadding);
    padded.append(tight);

    const std::optional<RSSSettings> decoded = decodeSettings(tight);
    const std::optional<RSSSettings> decodedPadded = decodeSettings(padded);
    FUZZ_CHECK(decoded.has_value() == decodedPadded.has_value());
    const std::optional<RSSSettings> reference = DomReference::decodeSettings(tight);
    FUZZ_CHECK(decoded.has_value() == reference.has_value());
    if (!decoded)
        return 0;
    FUZZ_CHECK(*decoded == *decodedPadded);
    FUZZ_CHECK(decoded->title == reference->title && decoded->link == reference->link
               && decoded->description == reference->description);

    const QByteArray encoded = encodeSettings(*decoded);
    const std::optional<RSSSettings> again = decodeSettings(encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->title == decoded->title && again->link == decoded->link
               && again->description == decoded->description);
    FUZZ_CHECK(*again == *decoded);
    FUZZ_CHECK(encodeSettings(*again) == encoded);
    return 0;
}
