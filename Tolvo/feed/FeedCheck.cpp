#include "FeedCheck.h"

#include "XmlText.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Severity = FeedFinding::Severity;
using Field = FeedFinding::Field;

// Dates readers and the validator take for mistakes: before 1990, or more than a day ahead.
constexpr double kEarliestPlausibleDate = -347155200.0; // 1990-01-01T00:00:00Z

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// The scheme of a URL ("https", "mailto"), or nothing when it has none: then it is relative.
QStringView schemeOf(QStringView url)
{
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url[i];
        if (c == u':')
            return i > 0 && isAsciiLetter(url[0]) ? url.first(i) : QStringView();
        if (!isAsciiLetter(c) && !c.isDigit() && c != u'+' && c != u'-' && c != u'.')
            return {};
    }
    return {};
}

/// Whether the text is the lower-case ASCII word in any letter case. Schemes, tag and attribute
/// names are ASCII here, and Qt's case-insensitive compare (full case folding) costs more than the
/// rest of a post's check.
bool isAsciiWord(QStringView text, std::u16string_view lowerCase)
{
    if (std::size_t(text.size()) != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < lowerCase.size(); ++i) {
        const char16_t c = text[qsizetype(i)].unicode();
        if (c != lowerCase[i] && !(c >= u'A' && c <= u'Z' && char16_t(c + 32) == lowerCase[i]))
            return false;
    }
    return true;
}

bool isWebScheme(QStringView scheme)
{
    return isAsciiWord(scheme, u"http") || isAsciiWord(scheme, u"https");
}

bool containsSpace(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

/// Whether the URL, of that scheme, is http or https with a host.
bool isWebAddressWithHost(QStringView url, QStringView scheme)
{
    if (!isWebScheme(scheme))
        return false;
    const QStringView rest = url.sliced(scheme.size() + 1);
    return rest.startsWith(u"//") && rest.size() > 2 && rest[2] != u'/' && rest[2] != u'?' && rest[2] != u'#';
}

/// Whether the text is an absolute http or https URL with a host, without white space.
bool isFullWebAddress(QStringView url)
{
    return !containsSpace(url) && isWebAddressWithHost(url, schemeOf(url));
}

/// The first character of the URL that a link cannot hold as it is (validators refuse it: "ü",
/// "|", "[") with the %-escapes it is written as, or nothing. Spaces have a finding of their own.
std::optional<std::pair<QString, QString>> unencodedCharacter(QStringView url)
{
    constexpr std::u16string_view kAllowed = u";/?:@&=+$.-_!~*'()%,#";
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url[i];
        if (isAsciiLetter(c) || (c >= u'0' && c <= u'9') || kAllowed.find(c.unicode()) != kAllowed.npos)
            continue;
        const qsizetype length
            = c.isHighSurrogate() && i + 1 < url.size() && url[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = url.sliced(i, length).toString();
        return std::pair(character, QString::fromLatin1(QUrl::toPercentEncoding(character)));
    }
    return std::nullopt;
}

/// Whether the text holds an HTML tag (readers show a title's tags as they are): "<" then a
/// letter, "/" or "!", and a ">" after it. "1 < 2" is no tag.
bool containsMarkup(QStringView text)
{
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'<', at + 1)) {
        const QChar next = text[at + 1];
        if ((isAsciiLetter(next) || next == u'/' || next == u'!') && text.indexOf(u'>', at + 2) > 0)
            return true;
    }
    return false;
}

/// Whether the text is Latin-1 whose bytes read as UTF-8: text stored twice as UTF-8, told apart
/// as the validator does from Latin-1 that merely holds "Ã" ("SÃO PAULO").
bool isUtf8ReadAsLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; })
        && text.toLatin1().isValidUtf8();
}

/// Whether the text holds what text decoded in the wrong encoding leaves, which validators flag:
/// C1 control characters (a Windows quote read as Latin-1), U+FFFD, the replacement character, or
/// UTF-8 read as Latin-1 ("CafÃ©"). Or C0 controls, which XML cannot hold: the writer drops them.
bool containsGarbledCharacters(QStringView text)
{
    bool doubledUtf8 = false;
    char16_t previous = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x80 && u <= 0x9F) || u == 0xFFFD)
            return true;
        // The UTF-8 test costs a copy: only a lead byte before a trail byte calls for it.
        doubledUtf8 = doubledUtf8 || (u >= 0xA0 && u <= 0xBF && (previous == 0xC2 || previous == 0xC3));
        previous = u;
    }
    return doubledUtf8 && isUtf8ReadAsLatin1(text);
}

/// What readers drop or break in a description's HTML.
struct HtmlFaults
{
    bool script = false;
    bool style = false;
    bool embedded = false; // iframe, object, embed
    bool eventHandler = false;
    bool relativeReference = false;
};

bool isNameCharacter(QChar c)
{
    return isAsciiLetter(c) || c.isDigit() || c == u'-' || c == u'_' || c == u':';
}

/// Reads the tags of the HTML as a reader's sanitiser would look at them: names and attributes,
/// in any letter case, values quoted or not. Text between tags is skipped.
HtmlFaults htmlFaults(QStringView html)
{
    HtmlFaults faults;
    const qsizetype size = html.size();
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at)) {
        qsizetype i = at + 1;
        const qsizetype nameStart = i;
        while (i < size && isNameCharacter(html[i]))
            ++i;
        const QStringView name = html.sliced(nameStart, i - nameStart);
        if (name.isEmpty() || !isAsciiLetter(name[0])) {
            at = at + 1;
            continue;
        }
        if (isAsciiWord(name, u"script"))
            faults.script = true;
        if (isAsciiWord(name, u"style"))
            faults.style = true;
        if (isAsciiWord(name, u"iframe") || isAsciiWord(name, u"object") || isAsciiWord(name, u"embed"))
            faults.embedded = true;
        // The attributes, up to the tag's end.
        while (i < size && html[i] != u'>') {
            if (!isNameCharacter(html[i])) {
                ++i;
                continue;
            }
            const qsizetype attributeStart = i;
            while (i < size && isNameCharacter(html[i]))
                ++i;
            const QStringView attribute = html.sliced(attributeStart, i - attributeStart);
            while (i < size && html[i].isSpace())
                ++i;
            QStringView value;
            if (i < size && html[i] == u'=') {
                ++i;
                while (i < size && html[i].isSpace())
                    ++i;
                if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                    const QChar quote = html[i];
                    const qsizetype end = html.indexOf(quote, i + 1);
                    const qsizetype valueEnd = end < 0 ? size : end;
                    value = html.sliced(i + 1, valueEnd - i - 1);
                    i = end < 0 ? size : end + 1;
                } else {
                    const qsizetype valueStart = i;
                    while (i < size && !html[i].isSpace() && html[i] != u'>')
                        ++i;
                    value = html.sliced(valueStart, i - valueStart);
                }
            }
            if (attribute.size() > 2 && isAsciiWord(attribute.first(2), u"on"))
                faults.eventHandler = true;
            if ((isAsciiWord(attribute, u"src") || isAsciiWord(attribute, u"href"))
                && schemeOf(value.trimmed()).isEmpty())
                faults.relativeReference = true;
        }
        at = i;
    }
    return faults;
}

class Findings
{
public:
    void add(Severity severity, const QUuid &post, Field field, const QString &message)
    {
        m_list.append({ severity, post, field, message });
    }

    /// Problems first, each kind in the order found.
    [[nodiscard]] QList<FeedFinding> take()
    {
        std::stable_partition(m_list.begin(), m_list.end(),
            [](const FeedFinding &finding) { return finding.severity == Severity::Problem; });
        return std::move(m_list);
    }

private:
    QList<FeedFinding> m_list;
};

QString garbledMessage()
{
    return QCoreApplication::translate("FeedCheck",
        "The text contains control characters, “�” or pairs such as “Ã©” for “é”, left by text read in "
        "the wrong encoding. Retype the characters around them.");
}

/// Adds what unencodedCharacter() found in the address of `field`, if anything.
void checkEncoding(QStringView url, const QUuid &post, Field field, Findings &found)
{
    if (const auto character = unencodedCharacter(url)) {
        found.add(Severity::Problem, post, field,
            QCoreApplication::translate(
                "FeedCheck", "The address contains “%1”, which a link cannot hold as it is. Write it as %2.")
                .arg(character->first, character->second));
    }
}

void checkChannel(const RSSSettings &channel, Findings &found)
{
    const QUuid none;
    if (isBlankOnceWritten(channel.title))
        found.add(Severity::Problem, none, Field::Title,
            QCoreApplication::translate(
                "FeedCheck", "The blog has no title. Give it one in the feed settings."));
    if (isBlankOnceWritten(channel.link)) {
        found.add(Severity::Problem, none, Field::Link,
            QCoreApplication::translate("FeedCheck",
                "The blog has no link. Enter the address of its home page in the feed settings."));
    } else if (!isFullWebAddress(channel.link)) {
        found.add(Severity::Problem, none, Field::Link,
            QCoreApplication::translate("FeedCheck",
                "The blog link is not a full web address. Enter one that starts with https://."));
    } else {
        checkEncoding(channel.link, none, Field::Link, found);
    }
    if (containsMarkup(channel.title)) {
        found.add(Severity::Problem, none, Field::Title,
            QCoreApplication::translate("FeedCheck",
                "The blog title contains HTML tags, which readers show as they are. Write it as plain "
                "text."));
    }
    if (isBlankOnceWritten(channel.description)) {
        found.add(Severity::Problem, none, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The blog has no description. Say in a sentence what it is about in the feed settings."));
    } else if (containsMarkup(channel.description)) {
        found.add(Severity::Problem, none, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The blog description contains HTML tags, which readers show as they are. Write it as plain "
                "text."));
    }
    for (const auto &[text, field] :
        { std::pair(&channel.title, Field::Title), std::pair(&channel.description, Field::Description) }) {
        if (containsGarbledCharacters(*text))
            found.add(Severity::Problem, none, field, garbledMessage());
    }
    if (channel.feedURL.isEmpty()) {
        found.add(Severity::Advice, none, Field::FeedURL,
            QCoreApplication::translate("FeedCheck",
                "No feed address is set, so readers cannot tell where the feed lives and its posts carry no "
                "guid. Enter the address the feed is published at in the feed settings."));
    } else if (!isFullWebAddress(channel.feedURL)) {
        found.add(Severity::Problem, none, Field::FeedURL,
            QCoreApplication::translate("FeedCheck",
                "The feed address is not a full web address. Enter the one readers fetch the feed from, "
                "starting with https://."));
    } else {
        checkEncoding(channel.feedURL, none, Field::FeedURL, found);
    }
}

void checkPostOnItsOwn(const BlogPost &post, double now, Findings &found)
{
    const QString &permalink = post.permalink;
    const QStringView scheme = schemeOf(permalink);
    if (isBlankOnceWritten(permalink)) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The post has no permalink. Enter the full address where it can be read."));
    } else if (containsSpace(permalink)) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The permalink contains spaces. Remove them or write them as %20."));
    } else if (scheme.isEmpty()) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The permalink is relative. Enter the full address, starting with https://."));
    } else if (!isWebAddressWithHost(permalink, scheme)) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The permalink is not a web address. Enter one that starts with https://."));
    } else {
        checkEncoding(permalink, post.id, Field::Permalink, found);
    }

    if (isBlankOnceWritten(post.title) && isBlankOnceWritten(post.description)) {
        found.add(Severity::Problem, post.id, Field::Title,
            QCoreApplication::translate("FeedCheck",
                "The post has neither a title nor a description. Give it at least one of them."));
    } else if (containsMarkup(post.title)) {
        found.add(Severity::Problem, post.id, Field::Title,
            QCoreApplication::translate("FeedCheck",
                "The title contains HTML tags, which readers show as they are. Write it as plain text."));
    }

    for (const auto &[text, field] :
        { std::pair(&post.title, Field::Title), std::pair(&post.description, Field::Description) }) {
        if (containsGarbledCharacters(*text))
            found.add(Severity::Problem, post.id, field, garbledMessage());
    }

    if (!(post.date >= kEarliestPlausibleDate)) {
        found.add(Severity::Problem, post.id, Field::Date,
            QCoreApplication::translate(
                "FeedCheck", "The date lies before 1990, which readers take for a mistake. Check it."));
    } else if (post.date > now + kDateAllowedAhead) {
        found.add(Severity::Problem, post.id, Field::Date,
            QCoreApplication::translate(
                "FeedCheck", "The date lies more than a day in the future. Check it."));
    }

    const HtmlFaults faults = htmlFaults(post.description);
    if (faults.script) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate(
                "FeedCheck", "The description contains a script, which readers remove. Take it out."));
    }
    if (faults.style) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description contains a style sheet, which readers remove. Style its elements with "
                "their own style attributes instead."));
    }
    if (faults.embedded) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description embeds content (iframe, object or embed), which readers remove. Link to it "
                "instead."));
    }
    if (faults.eventHandler) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description has event-handler attributes (such as onclick), which readers remove. Take "
                "them out."));
    }
    if (faults.relativeReference) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description links to a relative address, which breaks in readers. Use full addresses in "
                "its "
                "links and images."));
    }
}

void addSharedPermalink(const BlogPost &post, Findings &found)
{
    found.add(Severity::Problem, post.id, Field::Permalink,
        QCoreApplication::translate("FeedCheck",
            "Another post has the same permalink, so readers may show only one of them. Give each post its "
            "own."));
}

} // namespace

QList<FeedFinding> checkFeed(const RSSSettings &channel, const QList<BlogPost> &posts, double now)
{
    Findings found;
    checkChannel(channel, found);
    // One look-up per post: a permalink seen before marks both this post and the first with it.
    std::vector<bool> sharesPermalink(std::size_t(posts.size()));
    std::unordered_map<std::u16string_view, std::size_t> firstWithPermalink;
    firstWithPermalink.reserve(std::size_t(posts.size()));
    for (std::size_t i = 0; i < sharesPermalink.size(); ++i) {
        const QString &permalink = posts[qsizetype(i)].permalink;
        if (permalink.isEmpty())
            continue;
        const auto [first, isFirst] = firstWithPermalink.try_emplace(
            std::u16string_view(QStringView(permalink).utf16(), std::size_t(permalink.size())), i);
        if (!isFirst) {
            sharesPermalink[first->second] = true;
            sharesPermalink[i] = true;
        }
    }
    for (std::size_t i = 0; i < sharesPermalink.size(); ++i) {
        checkPostOnItsOwn(posts[qsizetype(i)], now, found);
        if (sharesPermalink[i])
            addSharedPermalink(posts[qsizetype(i)], found);
    }
    return found.take();
}

QList<FeedFinding> checkPost(const BlogPost &post, const QSet<QString> &otherPermalinks, double now)
{
    Findings found;
    checkPostOnItsOwn(post, now, found);
    if (!post.permalink.isEmpty() && otherPermalinks.contains(post.permalink))
        addSharedPermalink(post, found);
    return found.take();
}

QHash<FeedFinding::Field, QString> findingsByField(const QList<FeedFinding> &findings)
{
    QHash<FeedFinding::Field, QString> byField;
    for (const FeedFinding &finding : findings) {
        QString &lines = byField[finding.field];
        if (!lines.isEmpty())
            lines += u'\n';
        lines += finding.message;
    }
    return byField;
}
