#include "RSSFeedWriter.h"

#include "RFC822Date.h"
#include "XmlText.h"
#include "platform/UuidText.h"

#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The ASCII characters always written as they are: not "&", "<", ">" or '"', and not the C0
// controls (tab, line feed and carriage return are written too, but rarely enough to take the
// slower way).
constexpr bool standsForItself(char16_t c)
{
    return c >= 0x20 && c < 0x80 && c != u'&' && c != u'<' && c != u'>' && c != u'"';
}

// Texts are mostly plain ASCII, so they are looked at in runs of this many characters: a run that
// needs no escaping is checked and copied by two loops without branches, which the compiler turns
// into a few vector instructions (GCC unrolls a run of 16 into scalar code instead).
constexpr qsizetype kRunLength = 32;

bool runStandsForItself(const char16_t *run)
{
    // Bitwise, without a branch per character, so that the loop becomes vector compares.
    unsigned needsCare = 0;
    for (qsizetype i = 0; i < kRunLength; ++i) {
        const char16_t c = run[i];
        needsCare |= (c < 0x20) | (c >= 0x80) | (c == u'&') | (c == u'<') | (c == u'>') | (c == u'"');
    }
    return needsCare == 0;
}

/// How the characters XML gives a meaning are written in one kind of text.
struct Escapes
{
    std::string_view ampersand;
    std::string_view lessThan;
    std::string_view quote;
};

// Element text as it always was; plain text (no markup) as the RSS Best Practices Profile asks,
// with numeric references every reader decodes alike; attribute values in double quotes.
constexpr Escapes kElementText { "&amp;", "&lt;", "\"" };
constexpr Escapes kPlainText { "&#x26;", "&#x3C;", "\"" };
constexpr Escapes kAttribute { "&amp;", "&lt;", "&quot;" };

char *writeUtf8(char *out, char32_t c)
{
    if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = char(0x80 | (c & 0x3F));
    return out;
}

char *writeLiteral(char *out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

/// Writes the character at the cursor, escaped, and moves the cursor past it (two units for a
/// surrogate pair).
char *writeEscaped(char *out, const char16_t *&at, const char16_t *end, const Escapes &escapes)
{
    const char16_t c = *at++;
    if (standsForItself(c)) {
        *out++ = char(c);
        return out;
    }
    switch (c) {
    case u'&':
        return writeLiteral(out, escapes.ampersand);
    case u'<':
        return writeLiteral(out, escapes.lessThan);
    case u'>':
        return writeLiteral(out, "&gt;");
    case u'"':
        return writeLiteral(out, escapes.quote);
    case u'\t':
    case u'\n':
    case u'\r':
        *out++ = char(c);
        return out;
    default:
        if (QChar::isHighSurrogate(c)) {
            if (at != end && QChar::isLowSurrogate(*at))
                return writeUtf8(out, QChar::surrogateToUcs4(c, *at++));
        } else if (c >= 0x80 && !QChar::isLowSurrogate(c) && c != 0xFFFE && c != 0xFFFF) {
            return writeUtf8(out, c);
        }
        // Anything else is a C0 control, a lone surrogate or a non-character: not XML.
        return out;
    }
}

/// The document's bytes, written at a cursor. Room is made once per text for the most it can
/// take, so writing a character checks nothing. With a sink, the bytes are handed on in pieces
/// and the buffer reused, so a large feed never needs fresh memory the size of the whole.
class FeedBytes
{
public:
    explicit FeedBytes(qsizetype estimate, const FileSink *sink = nullptr)
        : m_sink(sink)
    {
        m_bytes.resize(estimate);
    }

    void append(std::string_view literal)
    {
        m_size = writeLiteral(room(qsizetype(literal.size())), literal) - m_bytes.data();
    }

    /// The text as UTF-8 with "&", "<", ">" (and in attributes '"') escaped and what XML cannot
    /// hold left out.
    void appendEscaped(QStringView text, const Escapes &escapes = kElementText)
    {
        char *out = room(text.size() * 6); // "&#x26;"
        const char16_t *at = text.utf16();
        const char16_t *const end = at + text.size();
        while (at != end) {
            if (end - at >= kRunLength && runStandsForItself(at)) {
                for (qsizetype i = 0; i < kRunLength; ++i)
                    out[i] = char(at[i]);
                out += kRunLength;
                at += kRunLength;
                continue;
            }
            // A run with something to escape, or the text's last few characters: one at a time up
            // to the first that needs care, then whole runs again.
            const char16_t *const runEnd = at + std::min<qsizetype>(end - at, kRunLength);
            while (at < runEnd) {
                const bool plain = standsForItself(*at);
                out = writeEscaped(out, at, end, escapes);
                if (!plain)
                    break;
            }
        }
        m_size = out - m_bytes.data();
    }

    void appendDate(RFC822DateWriter &dates, double referenceSeconds)
    {
        m_size = dates.write(room(RFC822DateWriter::kMaxLength), referenceSeconds) - m_bytes.data();
    }

    void appendId(const QUuid &id) { m_size = writeUuidText(room(kUuidTextLength), id) - m_bytes.data(); }

    [[nodiscard]] QByteArray take()
    {
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }

    /// Hands the bytes so far to the sink once they fill a piece (all of them when `last`);
    /// false once the sink has refused some.
    bool handOn(bool last = false)
    {
        if (!m_sink || m_refused || (m_size < kFilePieceBytes && !last))
            return !m_refused;
        m_refused = !(*m_sink)(QByteArrayView(m_bytes.constData(), m_size));
        m_size = 0;
        return !m_refused;
    }

private:
    char *room(qsizetype most)
    {
        if (m_bytes.size() - m_size < most)
            m_bytes.resize(std::max(m_size + most, m_bytes.size() * 2));
        return m_bytes.data() + m_size;
    }

    QByteArray m_bytes; // resize() leaves new bytes unset: they are written before they count
    qsizetype m_size = 0;
    const FileSink *m_sink;
    bool m_refused = false;
};

/// Writes the document into feed, handing it on after every item that fills a piece; false once
/// the sink refused some.
bool writeFeed(FeedBytes &feed, const RSSSettings &channel, const QList<BlogPost> &posts, double writtenAt)
{
    const bool profile = !channel.feedURL.isEmpty();
    const Escapes &plainText = profile ? kPlainText : kElementText;
    RFC822DateWriter dates(QTimeZone::systemTimeZone());
    feed.append("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    feed.append(profile ? "<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\n"
                        : "<rss version=\"2.0\">\n");
    feed.append("  <channel>\n    <title>");
    feed.appendEscaped(channel.title, plainText);
    feed.append("</title>\n    <link>");
    feed.appendEscaped(channel.link);
    feed.append("</link>\n    <description>");
    feed.appendEscaped(channel.description, plainText);
    feed.append("</description>\n    ");
    if (profile) {
        feed.append("<atom:link href=\"");
        feed.appendEscaped(channel.feedURL, kAttribute);
        feed.append("\" rel=\"self\" type=\"application/rss+xml\" />\n    <lastBuildDate>");
        feed.appendDate(dates, writtenAt);
        feed.append("</lastBuildDate>\n    ");
    }
    for (qsizetype i = 0; i < posts.size(); ++i) {
        const BlogPost &post = posts[i];
        feed.append(i == 0 ? "<item>\n  " : "\n<item>\n  ");
        // A post may have a description alone; validators warn of a blank title element, and a
        // title of nothing but what XML cannot hold would be written as one.
        if (!isBlankOnceWritten(post.title)) {
            feed.append("<title>");
            feed.appendEscaped(post.title, plainText);
            feed.append("</title>\n  ");
        }
        feed.append("<link>");
        feed.appendEscaped(post.permalink);
        if (profile) {
            // The id, so that a post edited later is still the same item to a reader.
            feed.append("</link>\n  <guid isPermaLink=\"false\">");
            feed.appendId(post.id);
            feed.append("</guid>\n  <pubDate>");
        } else {
            feed.append("</link>\n  <pubDate>");
        }
        feed.appendDate(dates, post.date);
        feed.append("</pubDate>\n  <description>");
        feed.appendEscaped(post.description);
        feed.append("</description>\n</item>");
        if (!feed.handOn())
            return false;
    }
    feed.append("\n  </channel>\n</rss>");
    return feed.handOn(true);
}

} // namespace

QByteArray renderRSSFeed(const RSSSettings &channel, const QList<BlogPost> &posts, double writtenAt)
{
    // Mostly ASCII with a few escapes: a quarter more than the texts' length covers accents and
    // entities, so the buffer rarely grows as it is written.
    qsizetype units = 0;
    for (const BlogPost &post : posts)
        units += post.title.size() + post.permalink.size() + post.description.size() + 192;
    FeedBytes feed(units + units / 4 + 1024);
    writeFeed(feed, channel, posts, writtenAt);
    return feed.take();
}

bool writeRSSFeed(
    const RSSSettings &channel, const QList<BlogPost> &posts, const FileSink &sink, double writtenAt)
{
    // A piece and room for the item that fills it, so an ordinary item never grows the buffer.
    FeedBytes feed(kFilePieceBytes + kFilePieceBytes / 8, &sink);
    return writeFeed(feed, channel, posts, writtenAt);
}
