#include "RSSFeedImport.h"

#include "RFC822Date.h"
#include "W3CDate.h"
#include "XmlText.h"
#include "platform/SafeFileRead.h"
#include "platform/UuidText.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>

#include <simdjson.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kItemOpen = "<item";
constexpr std::string_view kItemClose = "</item>";

/// The text from the first `open` in `item` to the first `close` after it; empty when either is missing.
std::string_view elementText(std::string_view item, std::string_view open, std::string_view close)
{
    const std::size_t start = item.find(open);
    if (start == item.npos)
        return {};
    const std::size_t end = item.find(close, start + open.size());
    if (end == item.npos)
        return {};
    return item.substr(start + open.size(), end - start - open.size());
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Where the first start tag `open` ("<" and the name) stands at or after `from`: the name must be
/// followed by white space, ">" or "/", so that "<item" does not find "<items>".
std::size_t findStartTag(std::string_view text, std::string_view open, std::size_t from = 0)
{
    for (std::size_t at = text.find(open, from); at != text.npos; at = text.find(open, at + 1)) {
        const std::size_t next = at + open.size();
        if (next < text.size() && (isXmlSpace(text[next]) || text[next] == '>' || text[next] == '/'))
            return at;
    }
    return text.npos;
}

/// The quoted value of the first attribute `name` in a tag's attributes; nothing when it is missing
/// or malformed.
std::optional<std::string_view> attributeValue(std::string_view attributes, std::string_view name)
{
    const std::size_t found = attributes.find(name);
    if (found == attributes.npos)
        return std::nullopt;
    std::size_t at = found + name.size();
    const auto skipSpace = [&] {
        while (at < attributes.size() && isXmlSpace(attributes[at]))
            ++at;
    };
    skipSpace();
    if (at == attributes.size() || attributes[at] != '=')
        return std::nullopt;
    ++at;
    skipSpace();
    if (at == attributes.size() || (attributes[at] != '"' && attributes[at] != '\''))
        return std::nullopt;
    const char quote = attributes[at];
    const std::size_t end = attributes.find(quote, at + 1);
    if (end == attributes.npos)
        return std::nullopt;
    return attributes.substr(at + 1, end - at - 1);
}

/// Whether a guid's attributes leave it a permalink: RSS makes it one unless isPermaLink is "false".
bool isPermaLink(std::string_view attributes)
{
    return attributeValue(attributes, "isPermaLink") != "false";
}

/// The guid's text and whether it is a permalink: its opening tag may carry attributes.
std::pair<std::string_view, bool> guidText(std::string_view item)
{
    constexpr std::string_view kOpen = "<guid";
    constexpr std::string_view kClose = "</guid>";
    for (std::size_t at = item.find(kOpen); at != item.npos; at = item.find(kOpen, at + 1)) {
        const std::size_t name = at + kOpen.size();
        if (name == item.size() || (item[name] != '>' && !isXmlSpace(item[name])))
            continue;
        const std::size_t tagEnd = item.find('>', name);
        if (tagEnd == item.npos || item[tagEnd - 1] == '/')
            return {};
        const std::size_t end = item.find(kClose, tagEnd + 1);
        if (end == item.npos)
            return {};
        return { item.substr(tagEnd + 1, end - tagEnd - 1), isPermaLink(item.substr(name, tagEnd - name)) };
    }
    return {};
}

RSSItemText itemText(std::string_view item)
{
    const auto [guid, guidIsPermaLink] = guidText(item);
    return { elementText(item, "<title>", "</title>"), elementText(item, "<link>", "</link>"),
        elementText(item, "<description>", "</description>"),
        elementText(item, "<content:encoded>", "</content:encoded>"),
        elementText(item, "<pubDate>", "</pubDate>"), elementText(item, "<dc:date>", "</dc:date>"), guid,
        guidIsPermaLink };
}

/// An item without a link is found at its guid, when that is a permalink to a web page.
QString permalinkOf(const RSSItemText &item)
{
    // Generators that put the link on a line of its own write the line breaks around it too.
    QString link = withoutXmlSpaceAround(decodeXmlText(item.link));
    if (!link.isEmpty() || item.guid.empty() || !item.guidIsPermaLink)
        return link;
    const QString guid = withoutXmlSpaceAround(decodeXmlText(item.guid));
    const QUrl url(guid, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() ? guid : link;
}

double itemDate(const RSSItemText &item, double importMoment)
{
    // Some generators write pubDate in the W3C form of dc:date.
    const auto read = [](std::string_view text, auto parse) {
        return findXmlMarkup(text) == text.npos ? parse(text) : parse(decodeXmlText(text).toStdString());
    };
    const auto readRFC822OrW3C = [](std::string_view text) {
        const std::optional<double> date = parseRFC822Date(text);
        return date ? date : parseW3CDate(text);
    };
    std::optional<double> date = read(item.pubDate, readRFC822OrW3C);
    if (!date)
        date = read(item.dcDate, parseW3CDate);
    return date.value_or(importMoment);
}

/// The id a guid gives, when it is a UUID no earlier item took.
std::optional<QUuid> guidId(std::string_view guid, QSet<QUuid> &taken)
{
    if (guid.empty())
        return std::nullopt;
    const std::optional<QUuid> id = parseUuidText(QStringView(decodeXmlText(guid)).trimmed());
    if (!id || id->isNull() || taken.contains(*id))
        return std::nullopt;
    taken.insert(*id);
    return id;
}

BlogPost makePost(const RSSItemText &item, double importMoment, QSet<QUuid> &taken)
{
    BlogPost post;
    const std::optional<QUuid> kept = guidId(item.guid, taken);
    post.id = kept ? *kept : QUuid::createUuid();
    post.title = withoutXmlSpaceAround(decodeXmlText(item.title));
    post.description = decodeXmlText(item.description);
    if (QStringView(post.description).trimmed().isEmpty() && !item.encodedContent.empty()) {
        QString encoded = decodeXmlText(item.encodedContent);
        if (!QStringView(encoded).trimmed().isEmpty())
            post.description = std::move(encoded);
    }
    post.content = post.description;
    post.date = itemDate(item, importMoment);
    post.permalink = permalinkOf(item);
    return post;
}

/// Calls `use` with the text inside each item, in document order.
template <typename Use> void forEachItem(std::string_view document, Use use)
{
    std::size_t from = 0;
    for (std::size_t open; (open = findStartTag(document, kItemOpen, from)) != document.npos;) {
        // Attributes such as xml:lang may stand in the start tag; an empty item closes itself.
        const std::size_t tagEnd = document.find('>', open + kItemOpen.size());
        if (tagEnd == document.npos)
            return;
        if (document[tagEnd - 1] == '/') {
            use(std::string_view());
            from = tagEnd + 1;
            continue;
        }
        const std::size_t start = tagEnd + 1;
        const std::size_t close = document.find(kItemClose, start);
        if (close == document.npos)
            return;
        use(document.substr(start, close - start));
        from = close + kItemClose.size();
    }
}

/// The encoding the XML declaration at the start of the document names; empty when it names none.
QByteArray declaredEncoding(std::string_view document)
{
    if (!document.starts_with("<?xml"))
        return {};
    const std::size_t end = document.find("?>");
    if (end == document.npos)
        return {};
    const std::optional<std::string_view> name = attributeValue(document.substr(0, end), "encoding");
    return name ? QByteArray(name->data(), qsizetype(name->size())) : QByteArray();
}

/// The file's text as UTF-8, or why it cannot be had.
struct Utf8Text
{
    QByteArray bytes;
    QString error;
};

/// Decodes text in another encoding, known by its byte order mark (UTF-16 and UTF-32 also by
/// how "<" starts them) or named in its XML declaration, to UTF-8, which the reading takes.
Utf8Text asUtf8(QByteArray bytes)
{
    const std::string_view document(bytes.constData(), std::size_t(bytes.size()));
    QStringDecoder decoder;
    if (const std::optional<QStringConverter::Encoding> marked
        = QStringConverter::encodingForData(bytes, u'<')) {
        if (*marked == QStringConverter::Utf8)
            return { std::move(bytes), {} };
        decoder = QStringDecoder(*marked);
    } else {
        const QByteArray name = declaredEncoding(document);
        const std::optional<QStringConverter::Encoding> named
            = QStringConverter::encodingForName(name.constData());
        if (name.isEmpty() || named == QStringConverter::Utf8)
            return { std::move(bytes), {} };
        // As browsers and feed readers do: text declared Latin-1 is mostly windows-1252, whose
        // quotes, dashes and € stand where Latin-1 has control characters.
        if (named == QStringConverter::Latin1)
            decoder = QStringDecoder("windows-1252");
        if (!decoder.isValid())
            decoder = QStringDecoder(name.constData());
        if (!decoder.isValid()) {
            return { {},
                QCoreApplication::translate(
                    "RSSFeedImport", "The file is in the encoding %1, which cannot be read here")
                    .arg(QString::fromLatin1(name)) };
        }
    }
    const QString text = decoder.decode(bytes);
    // Qt's UTF-16 decoder lets lone surrogates through, and UTF-8 would turn them into "?".
    if (decoder.hasError() || !text.isValidUtf16()) {
        return { {},
            QCoreApplication::translate("RSSFeedImport", "The file is not valid %1 text")
                .arg(QString::fromLatin1(decoder.name())) };
    }
    return { text.toUtf8(), {} };
}

} // namespace

std::vector<RSSItemText> findRSSItems(std::string_view document)
{
    std::vector<RSSItemText> items;
    forEachItem(document, [&](std::string_view item) { items.push_back(itemText(item)); });
    return items;
}

std::optional<QList<BlogPost>> readRSSPosts(std::string_view document, double importMoment)
{
    if (!simdjson::validate_utf8(document.data(), document.size()))
        return std::nullopt;
    // Counted first: a list grown by doubling would hold up to twice the posts' room, and for a
    // feed of tiny items that is more than the file itself.
    qsizetype count = 0;
    forEachItem(document, [&](std::string_view) { ++count; });
    QList<BlogPost> posts;
    posts.reserve(count);
    QSet<QUuid> taken;
    forEachItem(document,
        [&](std::string_view item) { posts.append(makePost(itemText(item), importMoment, taken)); });
    return posts;
}

RSSDocumentShape rssDocumentShape(std::string_view document)
{
    const bool closed = document.find("</rss>") != document.npos;
    if (findStartTag(document, "<rss") != document.npos)
        return { RSSDocumentKind::RSS, closed };
    if (std::all_of(document.begin(), document.end(), isXmlSpace))
        return { RSSDocumentKind::Empty, closed };
    if (findStartTag(document, "<rdf:RDF") != document.npos)
        return { RSSDocumentKind::RSS1, closed };
    if (findStartTag(document, "<feed") != document.npos)
        return { RSSDocumentKind::Atom, closed };
    return { RSSDocumentKind::NotAFeed, closed };
}

RSSFeedImport readRSSFeedFile(const QString &path, double importMoment)
{
    FileContents file = readFileSafely(path);
    if (file.status == FileContents::Status::Missing) {
        return { Outcome::failure(file.error.isEmpty()
                         ? QCoreApplication::translate("RSSFeedImport", "No such file or directory")
                         : file.error),
            {}, {} };
    }
    if (file.status != FileContents::Status::Read)
        return { Outcome::failure(file.error), {}, {} };
    const Utf8Text text = asUtf8(std::move(file.bytes));
    if (!text.error.isEmpty())
        return { Outcome::failure(text.error), {}, {} };
    const std::string_view document(text.bytes.constData(), std::size_t(text.bytes.size()));
    std::optional<QList<BlogPost>> posts = readRSSPosts(document, importMoment);
    if (!posts)
        return { Outcome::failure(QCoreApplication::translate("RSSFeedImport", "The file is not UTF-8 text")),
            {}, {} };
    const RSSDocumentShape shape = rssDocumentShape(document);
    if (shape.kind != RSSDocumentKind::RSS)
        posts->clear();
    return { Outcome::success(), std::move(*posts), shape };
}
