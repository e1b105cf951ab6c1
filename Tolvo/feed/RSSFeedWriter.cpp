#include "RSSFeedWriter.h"

#include "RFC822Date.h"
#include "platform/Utf8Transcoder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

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

    void date(RFC822DateFormatter &formatter, double referenceSeconds)
    {
        m_out = formatter.write(m_out, referenceSeconds);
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
qsizetype estimateBytes(const RSSSettings &channel, const QList<BlogPost> &posts)
{
    qsizetype units = channel.title.size() + channel.link.size() + channel.description.size();
    for (const BlogPost &post : posts)
        units += post.title.size() + post.permalink.size() + post.description.size();
    return qsizetype(kHeader.size() + kChannelLink.size() + kChannelDescription.size() + kChannelItems.size()
               + kFooter.size())
        + kItemMarkup * posts.size() + units + units / 4 + 4096;
}

} // namespace

QByteArray renderRSSFeed(const RSSSettings &channel, const QList<BlogPost> &posts)
{
    RFC822DateFormatter formatter;
    FeedBuffer feed(estimateBytes(channel, posts));

    feed.reserve(qsizetype(kHeader.size() + kChannelLink.size() + kChannelDescription.size() + kChannelItems.size())
                 + worstCase({channel.title, channel.link, channel.description}));
    feed.literal(kHeader);
    feed.text(channel.title);
    feed.literal(kChannelLink);
    feed.text(channel.link);
    feed.literal(kChannelDescription);
    feed.text(channel.description);
    feed.literal(kChannelItems);
    bool first = true;
    for (const BlogPost &post : posts) {
        feed.reserve(kItemMarkup + worstCase({post.title, post.permalink, post.description}));
        if (!first)
            feed.literal(kItemSeparator);
        first = false;
        feed.literal(kItemTitle);
        feed.text(post.title);
        feed.literal(kItemLink);
        feed.text(post.permalink);
        feed.literal(kItemDate);
        feed.date(formatter, post.date);
        feed.literal(kItemDescription);
        feed.text(post.description);
        feed.literal(kItemEnd);
    }
    feed.reserve(qsizetype(kFooter.size()));
    feed.literal(kFooter);
    return feed.take();
}
