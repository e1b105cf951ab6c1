#include "RSSFeedWriter.h"

#include "RFC822Date.h"
#include "platform/ParallelWork.h"
#include "platform/Utf8Transcoder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

struct XmlEscaping
{
    static constexpr int kMaxBytesPerUnit = 5; // &amp;
    static constexpr char16_t kSpecial[3] = {u'&', u'<', u'>'};

    static char *writeAscii(char *out, char16_t c)
    {
        switch (c) {
        case u'&':
            std::memcpy(out, "&amp;", 5);
            return out + 5;
        case u'<':
            std::memcpy(out, "&lt;", 4);
            return out + 4;
        case u'>':
            std::memcpy(out, "&gt;", 4);
            return out + 4;
        case u'\t':
        case u'\n':
        case u'\r':
            *out++ = static_cast<char>(c);
            return out;
        default: // other C0 controls are not XML characters
            return out;
        }
    }

    static char *writeInvalid(char *out) { return out; }
    static char *writeNonCharacter(char *out, char16_t) { return out; }
};

/// The document's bytes, written in place. Room is made once per post for its worst case, so the
/// writes themselves check nothing; the buffer grows only when the estimate was short.
class FeedBuffer
{
public:
    explicit FeedBuffer(qsizetype estimate)
    {
        m_bytes.resize(estimate);
        m_out = m_bytes.data();
    }

    void reserve(qsizetype bytes)
    {
        const qsizetype used = m_out - m_bytes.constData();
        if (m_bytes.size() - used < bytes) {
            m_bytes.resize(std::max(used + bytes, m_bytes.size() * 2));
            m_out = m_bytes.data() + used;
        }
    }

    void literal(std::string_view text)
    {
        std::memcpy(m_out, text.data(), text.size());
        m_out += text.size();
    }

    void text(QStringView text) { m_out = Utf8Transcoder::append<XmlEscaping>(m_out, text); }

    void date(double referenceSeconds, int offsetMinutes)
    {
        m_out = RFC822DateFormatter::write(m_out, referenceSeconds, offsetMinutes);
    }

    void bytes(QByteArrayView bytes)
    {
        std::memcpy(m_out, bytes.data(), std::size_t(bytes.size()));
        m_out += bytes.size();
    }

    [[nodiscard]] QByteArray take()
    {
        m_bytes.truncate(m_out - m_bytes.constData());
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char *m_out = nullptr;
};

/// The most bytes these texts can take once escaped, with the transcoder's slack for its wide stores.
qsizetype worstCase(std::initializer_list<QStringView> texts)
{
    qsizetype units = 0;
    for (const QStringView text : texts)
        units += text.size();
    return units * XmlEscaping::kMaxBytesPerUnit + 16;
}

constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                     "<rss version=\"2.0\">\n"
                                     "  <channel>\n"
                                     "    <title>";
constexpr std::string_view kChannelLink = "</title>\n    <link>";
constexpr std::string_view kChannelDescription = "</link>\n    <description>";
constexpr std::string_view kChannelItems = "</description>\n    ";
constexpr std::string_view kItemSeparator = "\n";
constexpr std::string_view kItemTitle = "<item>\n  <title>";
constexpr std::string_view kItemLink = "</title>\n  <link>";
constexpr std::string_view kItemDate = "</link>\n  <pubDate>";
constexpr std::string_view kItemDescription = "</pubDate>\n  <description>";
constexpr std::string_view kItemEnd = "</description>\n</item>";
constexpr std::string_view kFooter = "\n  </channel>\n</rss>";

constexpr qsizetype kItemMarkup = qsizetype(kItemSeparator.size() + kItemTitle.size() + kItemLink.size()
    + kItemDate.size() + kItemDescription.size() + kItemEnd.size() + RFC822DateFormatter::kMaxLength);

// Most text is ASCII with a few escapes; a quarter more covers accents and entities, and a
// short estimate only costs one reallocation.
qsizetype estimateBytes(const QList<BlogPost> &posts, qsizetype from, qsizetype to)
{
    qsizetype units = 0;
    for (qsizetype i = from; i < to; ++i)
        units += posts[i].title.size() + posts[i].permalink.size() + posts[i].description.size();
    return kItemMarkup * (to - from) + units + units / 4 + 4096;
}

// Below this many posts per part, starting a thread costs more than it saves.
constexpr std::size_t kMinPartPosts = 2048;

/// The items of posts[from, to), each but the very first preceded by the separator.
QByteArray renderItems(const QList<BlogPost> &posts, qsizetype from, qsizetype to, const int *offsetMinutes)
{
    FeedBuffer feed(estimateBytes(posts, from, to));
    for (qsizetype i = from; i < to; ++i) {
        const BlogPost &post = posts[i];
        feed.reserve(kItemMarkup + worstCase({post.title, post.permalink, post.description}));
        if (i != 0)
            feed.literal(kItemSeparator);
        feed.literal(kItemTitle);
        feed.text(post.title);
        feed.literal(kItemLink);
        feed.text(post.permalink);
        feed.literal(kItemDate);
        feed.date(post.date, offsetMinutes[i - from]);
        feed.literal(kItemDescription);
        feed.text(post.description);
        feed.literal(kItemEnd);
    }
    return feed.take();
}

} // namespace

QByteArray renderRSSFeed(const RSSSettings &channel, const QList<BlogPost> &posts, std::size_t parts)
{
    // Time zone lookups are not thread-safe, so one formatter finds every offset here first.
    RFC822DateFormatter formatter;
    std::vector<int> offsets(static_cast<std::size_t>(posts.size()));
    for (qsizetype i = 0; i < posts.size(); ++i)
        offsets[std::size_t(i)] = formatter.offsetMinutesFor(posts[i].date);

    if (parts == 0)
        parts = parallelParts(static_cast<std::size_t>(posts.size()), kMinPartPosts);
    parts = std::clamp<std::size_t>(parts, 1, std::max<qsizetype>(posts.size(), 1));
    std::vector<QByteArray> items(parts);
    runInParallel(parts, [&](std::size_t k) {
        const auto from = qsizetype(std::size_t(posts.size()) * k / parts);
        const auto to = qsizetype(std::size_t(posts.size()) * (k + 1) / parts);
        items[k] = renderItems(posts, from, to, offsets.data() + from);
    });

    qsizetype itemBytes = 0;
    for (const QByteArray &part : items)
        itemBytes += part.size();
    FeedBuffer feed(qsizetype(kHeader.size() + kChannelLink.size() + kChannelDescription.size() + kChannelItems.size()
                              + kFooter.size())
                    + worstCase({channel.title, channel.link, channel.description}) + itemBytes);
    feed.literal(kHeader);
    feed.text(channel.title);
    feed.literal(kChannelLink);
    feed.text(channel.link);
    feed.literal(kChannelDescription);
    feed.text(channel.description);
    feed.literal(kChannelItems);
    for (const QByteArray &part : items)
        feed.bytes(part);
    feed.literal(kFooter);
    return feed.take();
}
