#include "RSSFeedImport.h"

#include "RFC822Date.h"
#include "RSSFeedReader.h"
#include "XmlText.h"
#include "platform/WholeFileReader.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cerrno>

#include <simdjson.h>

#include <sys/random.h>

namespace {

/// Fills words from the kernel's generator in as few calls as it allows. QRandomGenerator::system()
/// prefers RDRAND, which virtual machines often trap: one word at a time it costs more than the rest
/// of the import together.
void fillRandom(std::vector<quint32> &words)
{
    auto *bytes = reinterpret_cast<char *>(words.data());
    std::size_t left = words.size() * sizeof(quint32);
    while (left > 0) {
        const ssize_t got = getrandom(bytes, left, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes), qsizetype(left / sizeof(quint32)));
            return;
        }
        bytes += got;
        left -= std::size_t(got);
    }
}

/// Version 4 ids, random from one request for all of them.
std::vector<QUuid> makeRandomUuids(std::size_t count)
{
    std::vector<quint32> words(count * 4);
    fillRandom(words);
    std::vector<QUuid> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const quint32 *w = &words[i * 4];
        ids.emplace_back(w[0], ushort(w[1]), ushort(((w[1] >> 16) & 0x0FFF) | 0x4000), uchar((w[2] & 0x3F) | 0x80),
                         uchar(w[2] >> 8), uchar(w[2] >> 16), uchar(w[2] >> 24), uchar(w[3]), uchar(w[3] >> 8),
                         uchar(w[3] >> 16), uchar(w[3] >> 24));
    }
    return ids;
}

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
