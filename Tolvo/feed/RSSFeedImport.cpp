#include "RSSFeedImport.h"

#include "RFC822Date.h"
#include "RSSFeedReader.h"
#include "XmlText.h"
#include "platform/UuidText.h"
#include "platform/WholeFileReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

#include <simdjson.h>

namespace {

// Wide loads may run this far past the last text of the file.
constexpr qsizetype kImportPadding = 16;

double itemDate(std::string_view pubDate, double importMoment)
{
    const bool plain = pubDate.find('&') == pubDate.npos && pubDate.find('<') == pubDate.npos;
    const std::optional<double> date = plain ? parseRFC822Date(pubDate) : parseRFC822Date(decodeXmlTextToUtf8(pubDate));
    return date.value_or(importMoment);
}

} // namespace

QList<BlogPost> postsFromRSS(std::string_view document, const char *readableEnd, double importMoment)
{
    // Each post is made as soon as its item is found, while the item's bytes are still in cache,
    // and no list of found items is kept beside the posts.
    RSSItemScanner scanner(document);
    RandomUuidSource ids;
    QList<BlogPost> posts;
    // A first guess, then room for the rest at the item size seen so far: the list grows about
    // once, neither doubling again and again nor holding much room it never uses.
    posts.reserve(static_cast<qsizetype>(document.size() / 1024));
    RSSItemText item;
    while (scanner.next(item)) {
        if (posts.size() == posts.capacity()) {
            const double bytesPerItem = double(scanner.scanned()) / double(std::max<qsizetype>(posts.size(), 1));
            const double itemsLeft = double(document.size() - scanner.scanned()) / bytesPerItem;
            // Moved, not copied as QList::reserve would: a copy touches every text's count.
            QList<BlogPost> grown;
            grown.reserve(posts.size() + 1 + static_cast<qsizetype>(itemsLeft * 1.0625));
            std::move(posts.begin(), posts.end(), std::back_inserter(grown));
            posts = std::move(grown);
        }
        BlogPost &post = posts.emplace_back();
        post.id = ids.next();
        post.title = decodeXmlText(item.title, readableEnd);
        post.description = decodeXmlText(item.description, readableEnd);
        post.content = post.description;
        post.date = itemDate(item.pubDate, importMoment);
        post.permalink = decodeXmlText(item.link, readableEnd);
    }
    return posts;
}

QList<BlogPost> postsFromRSS(std::string_view document, double importMoment)
{
    return postsFromRSS(document, document.data() + document.size(), importMoment);
}

RSSFeedImport readRSSFeedFile(const QString &path, double importMoment)
{
    RSSFeedImport result;
    const FileContents file = readWholeFile(path, kImportPadding);
    if (file.status == FileContents::Status::Missing) {
        result.failure = file.error.isEmpty() ? QCoreApplication::translate("RSSFeedImport", "No such file or directory")
                                              : file.error;
        return result;
    }
    if (file.status != FileContents::Status::Read) {
        result.failure = file.error;
        return result;
    }
    const std::string_view document(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size()));
    if (!simdjson::validate_utf8(document.data(), document.size())) {
        result.failure = QCoreApplication::translate("RSSFeedImport", "The file is not UTF-8 text");
        return result;
    }
    result.readable = true;
    result.posts = postsFromRSS(document, document.data() + document.size() + kImportPadding, importMoment);
    return result;
}
