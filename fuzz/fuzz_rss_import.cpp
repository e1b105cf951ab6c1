// RSS import of arbitrary bytes: finding items and elements, decoding their text and reading
// their dates never crashes nor reads outside the document, and what it finds obeys the rules.
#include "FuzzCheck.h"

#include "feed/RFC822Date.h"
#include "feed/RSSFeedImport.h"
#include "feed/XmlText.h"

#include <QTimeZone>

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr double kImportMoment = 123456789.0;

bool within(std::string_view part, std::string_view whole)
{
    return part.empty()
        || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

/// A found element's text stands right between its own opening and closing tags and holds no
/// closing tag: the first one after the opening tag ends it.
void checkElement(std::string_view text, std::string_view tag, std::string_view document)
{
    FUZZ_CHECK(within(text, document));
    if (text.empty())
        return;
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    const std::size_t at = std::size_t(text.data() - document.data());
    FUZZ_CHECK(at >= open.size() && document.substr(at - open.size(), open.size()) == open);
    FUZZ_CHECK(document.substr(at + text.size(), close.size()) == close);
    FUZZ_CHECK(text.find(close) == text.npos);

    // The decoded text has no more UTF-16 units than the raw text has bytes, and none of them is
    // a lone surrogate.
    const QString decoded = decodeXmlText(text);
    FUZZ_CHECK(decoded.size() <= qsizetype(text.size()));
    FUZZ_CHECK(decoded.toUtf8() == QString::fromUtf8(decoded.toUtf8()).toUtf8());
    FUZZ_CHECK(QString::fromUtf8(decoded.toUtf8()) == decoded);
}

void checkDocument(std::string_view document)
{
    const std::vector<RSSItemText> items = findRSSItems(document);
    const char *previousEnd = document.data();
    for (const RSSItemText &item : items) {
        checkElement(item.title, "title", document);
        checkElement(item.link, "link", document);
        checkElement(item.description, "description", document);
        checkElement(item.encodedContent, "content:encoded", document);
        checkElement(item.pubDate, "pubDate", document);
        for (const std::string_view part : { item.title, item.link, item.description, item.pubDate }) {
            // Items come in document order and do not overlap.
            if (!part.empty())
                FUZZ_CHECK(part.data() >= previousEnd);
        }
        for (const std::string_view part : { item.title, item.link, item.description, item.pubDate }) {
            if (!part.empty())
                previousEnd = std::max(previousEnd, part.data() + part.size());
        }
    }

    const QList<BlogPost> posts = readRSSPosts(document, kImportMoment).value();
    FUZZ_CHECK(posts.size() == qsizetype(items.size()));
    for (qsizetype i = 0; i < posts.size(); ++i) {
        const BlogPost &post = posts.at(i);
        const RSSItemText &item = items.at(std::size_t(i));
        FUZZ_CHECK(post.content == post.description);
        FUZZ_CHECK(post.title == withoutXmlSpaceAround(decodeXmlText(item.title)));
        // An item without a link may be found at its guid.
        const QString link = withoutXmlSpaceAround(decodeXmlText(item.link));
        if (!link.isEmpty())
            FUZZ_CHECK(post.permalink == link);
        // content:encoded stands in for a description without text.
        const QString description = decodeXmlText(item.description);
        const QString encoded = decodeXmlText(item.encodedContent);
        const bool fromEncoded
            = QStringView(description).trimmed().isEmpty() && !QStringView(encoded).trimmed().isEmpty();
        FUZZ_CHECK(post.description == (fromEncoded ? encoded : description));
        FUZZ_CHECK(std::isfinite(post.date));
        FUZZ_CHECK(!post.id.isNull());
    }
}

/// A date read back is whole seconds, and writing and reading it again gives it back.
void checkDate(std::string_view text)
{
    const std::optional<double> date = parseRFC822Date(text);
    if (!date)
        return;
    FUZZ_CHECK(std::isfinite(*date) && *date == std::floor(*date));
    const QByteArray written = formatRFC822Date(*date, QTimeZone::utc());
    const std::optional<double> again
        = parseRFC822Date(std::string_view(written.constData(), written.size()));
    // Years outside 1–9999 are written clamped, so only dates inside them come back exactly.
    if (*date > -63113904000.0 && *date < 252423993599.0)
        FUZZ_CHECK(again == date);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    checkDate(bytes);
    const bool utf8 = simdjson::validate_utf8(bytes.data(), bytes.size());
    FUZZ_CHECK(readRSSPosts(bytes, kImportMoment).has_value() == utf8);
    if (utf8) {
        checkDocument(bytes);
    } else {
        // Import refuses such a file; its repaired text still exercises the matching.
        const QByteArray repaired = QString::fromUtf8(bytes.data(), qsizetype(size)).toUtf8();
        checkDocument(std::string_view(repaired.constData(), std::size_t(repaired.size())));
    }
    return 0;
}
