// posts.json bytes: decoding never crashes nor reads outside the bytes; a decoded list encodes,
// and the encoding decodes back to the same list, field by field.
#include "FuzzCheck.h"

#include "records/BlogJson.h"

#include <cstdint>
#include <cstring>

namespace {

/// Texts code unit by code unit (operator== compares them canonically); dates by value, or bit by
/// bit so that -0 differs from 0.
bool sameFields(const QList<BlogPost> &a, const QList<BlogPost> &b, bool dateBits)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].title != b[i].title || a[i].content != b[i].content
            || a[i].description != b[i].description || a[i].permalink != b[i].permalink
            || (dateBits ? std::memcmp(&a[i].date, &b[i].date, sizeof(double)) != 0 : a[i].date != b[i].date))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QList<BlogPost>> decoded = decodePosts(bytes);
    if (!decoded)
        return 0;

    const std::optional<QByteArray> encoded = encodePosts(*decoded);
    FUZZ_CHECK(encoded.has_value()); // JSON holds no NaN or infinity, so every date encodes
    const std::optional<QList<BlogPost>> again = decodePosts(*encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(sameFields(*again, *decoded, false));
    FUZZ_CHECK(*again == *decoded);

    // From the stored form on, a trip changes nothing, not even a bit of a date; the first trip
    // may, since "-0" reads back as 0.
    const std::optional<QByteArray> stored = encodePosts(*again);
    FUZZ_CHECK(stored.has_value());
    const std::optional<QList<BlogPost>> third = decodePosts(*stored);
    FUZZ_CHECK(third.has_value() && sameFields(*third, *again, true));
    FUZZ_CHECK(encodePosts(*third) == stored);
    return 0;
}
