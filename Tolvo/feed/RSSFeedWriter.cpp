#include "RSSFeedWriter.h"

#include "RFC822Date.h"
#include "platform/ParallelWork.h"
#include "platform/Utf8Decoder.h"
#include "platform/Utf8Transcoder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <numeric>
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

/// Renders the items of posts[from, to), each but the very first preceded by the separator, with
/// the channel's opening before them when `from` is 0 and the closing after them at the end.
/// Dates use `offsetMinutes` (one per item) when given, else `formatter`.
QByteArray renderPart(const RSSSettings &channel, const QList<BlogPost> &posts, qsizetype from, qsizetype to,
                      RFC822DateFormatter &formatter, const int *offsetMinutes)
{
    const bool first = from == 0;
    const bool last = to == posts.size();
    const qsizetype opening = qsizetype(kHeader.size() + kChannelLink.size() + kChannelDescription.size()
                                        + kChannelItems.size())
        + worstCase({channel.title, channel.link, channel.description});
    FeedBuffer feed(estimateBytes(posts, from, to) + (first ? opening : 0) + (last ? qsizetype(kFooter.size()) : 0));
    if (first) {
        feed.reserve(opening);
        feed.literal(kHeader);
        feed.text(channel.title);
        feed.literal(kChannelLink);
        feed.text(channel.link);
        feed.literal(kChannelDescription);
        feed.text(channel.description);
        feed.literal(kChannelItems);
    }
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
        if (offsetMinutes)
            feed.date(post.date, offsetMinutes[i - from]);
        else
            feed.date(post.date, formatter.offsetMinutesFor(post.date));
        feed.literal(kItemDescription);
        feed.text(post.description);
        feed.literal(kItemEnd);
    }
    if (last) {
        feed.reserve(qsizetype(kFooter.size()));
        feed.literal(kFooter);
    }
    return feed.take();
}

} // namespace

std::vector<QByteArray> renderRSSFeedParts(const RSSSettings &channel, const QList<BlogPost> &posts, std::size_t parts)
{
    RFC822DateFormatter formatter;
    if (parts == 0)
        parts = parallelParts(static_cast<std::size_t>(posts.size()), kMinPartPosts);
    parts = std::clamp<std::size_t>(parts, 1, std::max<qsizetype>(posts.size(), 1));
    if (parts == 1)
        return {renderPart(channel, posts, 0, posts.size(), formatter, nullptr)};

    // Time zone lookups are not thread-safe, so one formatter finds every offset here first.
    std::vector<int> offsets(static_cast<std::size_t>(posts.size()));
    for (qsizetype i = 0; i < posts.size(); ++i)
        offsets[std::size_t(i)] = formatter.offsetMinutesFor(posts[i].date);
    std::vector<QByteArray> rendered(parts);
    runInParallel(parts, [&](std::size_t k) {
        const auto from = qsizetype(std::size_t(posts.size()) * k / parts);
        const auto to = qsizetype(std::size_t(posts.size()) * (k + 1) / parts);
        rendered[k] = renderPart(channel, posts, from, to, formatter, offsets.data() + from);
    });
    return rendered;
}

QByteArray renderRSSFeed(const RSSSettings &channel, const QList<BlogPost> &posts, std::size_t parts)
{
    std::vector<QByteArray> rendered = renderRSSFeedParts(channel, posts, parts);
    if (rendered.size() == 1)
        return std::move(rendered.front());
    qsizetype size = 0;
    for (const QByteArray &part : rendered)
        size += part.size();
    QByteArray document;
    document.reserve(size);
    for (const QByteArray &part : rendered)
        document.append(part);
    return document;
}

QString renderRSSFeedText(const RSSSettings &channel, const QList<BlogPost> &posts, std::size_t parts)
{
    const std::vector<QByteArray> rendered = renderRSSFeedParts(channel, posts, parts);
    if (rendered.size() == 1)
        return decodeValidatedUtf8(std::string_view(rendered.front().constData(), std::size_t(rendered.front().size())));
    std::vector<qsizetype> starts(rendered.size() + 1, 0);
    runInParallel(rendered.size(), [&](std::size_t k) {
        starts[k + 1] = utf16Length(std::string_view(rendered[k].constData(), std::size_t(rendered[k].size())));
    });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    QString text(starts.back(), Qt::Uninitialized);
    auto *const units = reinterpret_cast<char16_t *>(text.data());
    // Each part widens into its own place in the one text, on the thread that can take it.
    runInParallel(rendered.size(), [&](std::size_t k) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(rendered[k].constData());
        char16_t *out = units + starts[k];
        Utf8Widening::widen<>(bytes, bytes + rendered[k].size(), out);
    });
    return text;
}
