#pragma once

#include "platform/Outcome.h"
#include "records/BlogPost.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

/// The raw texts of one item's elements, exactly as they stand between the tags.
struct RSSItemText
{
    std::string_view title;
    std::string_view link;
    std::string_view description;
    std::string_view encodedContent; // content:encoded, where some feeds (Medium's) keep all the text
    std::string_view pubDate;
    std::string_view dcDate; // dc:date, which feeds without a pubDate may date their items with
    std::string_view guid;
    bool guidIsPermaLink = false; // a guid whose isPermaLink is missing or not "false"
};

/// Finds the items of an RSS document by plain text matching, not XML parsing:
/// - an item runs from an "<item" start tag (anywhere, even inside a comment or another element;
///   "<item" followed by white space, ">" or "/>", so that "<items>" is none) to the first
///   "</item>" after it; the next item is looked for after that. A start tag ending in "/>" is an
///   empty item; one never ended, or an item never closed, ends the search.
/// - in the text of an item, an element's text runs from the first literal "<tag>" to the first
///   "</tag>" after it. Tags are case-sensitive and carry no attributes; a self-closing or missing
///   element, or one not closed inside the item, gives empty text.
/// - the guid alone may carry attributes (as isPermaLink): its text follows the first "<guid>", or
///   "<guid" and white space up to the next ">" when that is not "/>", up to the first "</guid>".
/// Takes time linear in the document's size.
[[nodiscard]] std::vector<RSSItemText> findRSSItems(std::string_view document);

/// One post per item of a document (found as findRSSItems says): the decoded title and link without
/// the XML white space around them (for an item without a link, the guid when it is a permalink
/// and an http or https URL), the decoded description as both content and description (the
/// decoded content:encoded when the description is missing or blank and that is not), and the
/// item's pubDate when it holds an RFC 822 date or a W3C one, else its dc:date when that holds a
/// W3C one, else `importMoment`. The id is the item's guid when that is a UUID (any case, white
/// space around it allowed, not all zeros) that no earlier item of the document took, so a feed
/// Tolvo wrote gives its posts back with their ids; any other item gets a new id. Nothing when the document
/// is not valid UTF-8.
[[nodiscard]] std::optional<QList<BlogPost>> readRSSPosts(std::string_view document, double importMoment);

/// What a document is, by the first of these its text fits.
enum class RSSDocumentKind {
    RSS, // has an "<rss" start tag
    Empty, // nothing but white space
    RSS1, // an RSS 1.0 feed: an "<rdf:RDF" start tag
    Atom, // an Atom feed: a "<feed" start tag
    NotAFeed, // anything else, such as a web page
};

/// What a document's text says about it beyond its items, for the import's review.
struct RSSDocumentShape
{
    RSSDocumentKind kind = RSSDocumentKind::RSS;
    bool closed = false; // holds "</rss>"; an RSS document without it may have been cut short
};

/// A start tag is its name followed by white space, ">" or "/>": "<rss" does not start "<rss2>".
[[nodiscard]] RSSDocumentShape rssDocumentShape(std::string_view document);

/// The posts an RSS file gives, one per item in file order, or why the file could not be read.
struct RSSFeedImport
{
    Outcome outcome;
    QList<BlogPost> posts;
    RSSDocumentShape shape;
};

/// Reads the whole file at `path` and makes its posts as readRSSPosts does. Text in another encoding
/// is read as its byte order mark or its XML declaration says (UTF-16, ISO-8859-1, windows-1252…);
/// a file that cannot be read, or whose text is not valid in its encoding, fails with the reason. A document
/// that is no RSS document gives no posts: the items of an RSS 1.0 feed, say, are not RSS 2.0 items.
[[nodiscard]] RSSFeedImport readRSSFeedFile(const QString &path, double importMoment);
