// posts.json bytes: decoding never crashes nor reads outside the bytes, accepts exactly what
// simdjson's DOM accepted with the same values, in one piece or several, and a decoded list
// re-encodes to bytes that decode to the same list.
#include "DomReference.h"
#include "FuzzCheck.h"

#include "records/BlogJson.h"

#include <cstdint>
#include <cstring>

namespace {

bool sameTexts(const BlogPost &a, const BlogPost &b)
{
    return a.id == b.id && a.title == b.title && a.content == b.content && a.date == b.date
        && a.description == b.description && a.permalink == b.permalink;
}

/// Texts code unit by code unit and dates bit by bit, so that -0 differs from 0.
bool sameFields(const QList<BlogPost> &a, const QList<BlogPost> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameTexts(a[i], b[i]) || std::memcmp(&a[i].date, &b[i].date, sizeof(double)) != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray tight(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArray padded;
    padded.reserve(tight.size() + kJsonPadding);
    padded.append(tight);

    const std::optional<QList<BlogPost>> decoded = decodePosts(tight);
    const std::optional<QList<BlogPost>> decodedPadded = decodePosts(padded);
    FUZZ_CHECK(decoded.has_value() == decodedPadded.has_value());
    const std::optional<QList<BlogPost>> reference = DomReference::decodePosts(tight);
    FUZZ_CHECK(decoded.has_value() == reference.has_value());
    // Read in pieces at once, as a long list is, wherever the pieces are cut.
    for (const std::size_t pieces : {2, 3, 7}) {
        const std::optional<QList<BlogPost>> inPieces = decodePosts(padded, pieces);
        FUZZ_CHECK(inPieces.has_value() == decoded.has_value());
        FUZZ_CHECK(!inPieces || sameFields(*inPieces, *decoded));
    }
    if (!decoded)
        return 0;
    FUZZ_CHECK(sameFields(*decoded, *decodedPadded));
    FUZZ_CHECK(sameFields(*decoded, *reference));

    const std::optional<QByteArray> encoded = encodePosts(*decoded);
    FUZZ_CHECK(encoded.has_value()); // JSON holds no NaN or infinity, so every date encodes
    const std::optional<QList<BlogPost>> again = decodePosts(*encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->size() == decoded->size());
    for (qsizetype i = 0; i < again->size(); ++i)
        FUZZ_CHECK(sameTexts(again->at(i), decoded->at(i)));
    FUZZ_CHECK(*again == *decoded);

    // One trip reaches a fixed point; not the first bytes, since "-0" reads back as 0.
    const std::optional<QByteArray> encodedAgain = encodePosts(*again);
    FUZZ_CHECK(encodedAgain.has_value());
    const std::optional<QList<BlogPost>> third = decodePosts(*encodedAgain);
    FUZZ_CHECK(third.has_value() && encodePosts(*third) == encodedAgain);
    return 0;
}
