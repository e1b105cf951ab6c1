// Any posts and settings whatsoever: the feed is well-formed XML, and importing it gives back the
// same titles, descriptions, permalinks and dates (to the second) in the same order, without the
// characters XML cannot hold, and with a feed address set the same ids.
#include "FuzzCheck.h"

#include "feed/RSSFeedImport.h"
#include "feed/RSSFeedWriter.h"
#include "feed/XmlText.h"

#include <QUuid>
#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Dates the feed can write: years 1 to 9999, in seconds since 2001.
constexpr double kFirstDate = -63113904000.0 + 2 * 86400;
constexpr double kLastDate = 252423993599.0 - 2 * 86400;

QString makeText(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(256);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    case 1: // any UTF-16 units, lone surrogates too
        return QString(reinterpret_cast<const QChar *>(bytes.data()), qsizetype(bytes.size() / 2));
    default:
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    }
}

/// The text without what XML 1.0 forbids: C0 controls but tab, line feed and carriage return,
/// U+FFFE, U+FFFF and unpaired surrogates.
QString withoutForbidden(const QString &text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            kept += text.at(i);
            kept += text.at(++i);
        } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF
            || (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)) {
            continue;
        } else {
            kept += text.at(i);
        }
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A zone with a half-hour offset and daylight saving time, so offsets are really written.
    setenv("TZ", "America/St_Johns", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    RSSSettings channel;
    channel.title = makeText(input);
    channel.link = makeText(input);
    channel.description = makeText(input);
    // Set, the feed follows the Best Practices Profile and carries the posts' ids.
    if (input.ConsumeBool())
        channel.feedURL = makeText(input);
    QList<BlogPost> posts;
    const int count = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        BlogPost post;
        post.id = QUuid::createUuid();
        post.title = makeText(input);
        post.content = makeText(input);
        post.description = makeText(input);
        post.permalink = makeText(input);
        // Mostly dates the feed can hold; sometimes any double at all, which must not crash.
        post.date = input.ConsumeBool() ? input.ConsumeFloatingPointInRange(kFirstDate, kLastDate)
                                        : input.ConsumeFloatingPoint<double>();
        posts.append(post);
    }

    const QByteArray feed = renderRSSFeed(channel, posts);

    QXmlStreamReader xml(feed);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        std::fprintf(stderr, "XML error: %s\n", qPrintable(xml.errorString()));
    FUZZ_CHECK(!xml.hasError());

    const QList<BlogPost> imported
        = readRSSPosts(std::string_view(feed.constData(), std::size_t(feed.size())), 0.5).value();
    FUZZ_CHECK(imported.size() == posts.size());
    for (qsizetype i = 0; i < posts.size(); ++i) {
        const BlogPost &before = posts.at(i);
        const BlogPost &after = imported.at(i);
        FUZZ_CHECK(after.title == withoutXmlSpaceAround(withoutForbidden(before.title)));
        FUZZ_CHECK(after.description == withoutForbidden(before.description));
        FUZZ_CHECK(after.content == after.description);
        FUZZ_CHECK(after.permalink == withoutXmlSpaceAround(withoutForbidden(before.permalink)));
        if (!channel.feedURL.isEmpty())
            FUZZ_CHECK(after.id == before.id);
        if (before.date >= kFirstDate && before.date <= kLastDate)
            FUZZ_CHECK(after.date == std::floor(before.date));
    }
    return 0;
}
