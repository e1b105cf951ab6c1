#pragma once

#include "model/BlogPost.h"

#include <QList>
#include <QString>

#include <string_view>

/// The posts an RSS file gives, one per item in file order, or why the file could not be read.
struct RSSFeedImport
{
    bool readable = false;
    QString failure; // the system's reason when not readable
    QList<BlogPost> posts;
};

/// One post per item of a UTF-8 document (items and elements found as RSSItemScanner says): a new
/// id, the decoded title and link, the decoded description as both content and description, and
/// the item's pubDate when it holds an RFC 822 date, else `importMoment`.
[[nodiscard]] QList<BlogPost> postsFromRSS(std::string_view document, double importMoment);
/// The same, where the bytes after the document up to `readableEnd` may be loaded (never used).
[[nodiscard]] QList<BlogPost> postsFromRSS(std::string_view document, const char *readableEnd, double importMoment);

/// Reads the whole file at path and makes its posts; a file that cannot be read or is not valid
/// UTF-8 is not readable.
[[nodiscard]] RSSFeedImport readRSSFeedFile(const QString &path, double importMoment);
