#include "RSSFeedImport.h"

#include "RFC822Date.h"
#include "RSSFeedReader.h"
#include "XmlText.h"
#include "platform/UuidText.h"
#include "platform/WholeFileReader.h"

#include <QCoreApplication>

#include <simdjson.h>

namespace {

double itemDate(std::string_view pubDate, double importMoment)
{
    const bool plain = pubDate.find('&') == pubDate.npos && pubDate.find('<') == pubDate.npos;
    const std::optional<double> date = plain ? parseRFC822Date(pubDate) : parseRFC822Date(decodeXmlTextToUtf8(pubDate));
    return date.value_or(importMoment);
}

} // namespace

QList<BlogPost> postsFromRSS(std::string_view document, double importMoment)
{
    const std::vector<RSSItemText> items = findRSSItems(document);
    const std::vector<QUuid> ids = makeRandomUuids(items.size());
    QList<BlogPost> posts;
    posts.reserve(static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RSSItemText &item = items[i];
        BlogPost post;
        post.id = ids[i];
        post.title = decodeXmlText(item.title);
        post.description = decodeXmlText(item.description);
        post.content = post.description;
        post.date = itemDate(item.pubDate, importMoment);
        post.permalink = decodeXmlText(item.link);
        posts.append(std::move(post));
    }
    return posts;
}

RSSFeedImport readRSSFeedFile(const QString &path, double importMoment)
{
    RSSFeedImport result;
    const FileContents file = readWholeFile(path);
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
    result.posts = postsFromRSS(document, importMoment);
    return result;
}
