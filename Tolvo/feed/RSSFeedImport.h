#pragma once

#include "records/BlogPost.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

/// The posts an RSS file gives, one per item in file order, or why the file could not be read.
struct RSSFeedImport
{
    bool readable = false;
    QString failure; // the system's reason when not readable
    QList<BlogPost> posts;
};

/// One post per item of a document (items and elements found as RSSItemScanner says): a new id,
/// the decoded title and link, the decoded description as both content and description, and the
/// item's pubDate when it holds an RFC 822 date, else `importMoment`. Nothing when the document is
/// not valid UTF-8. Bytes after the document up to `readableEnd` may be loaded, never used.
/// A large document is read in `pieces` parts at once (0: as many as there are processor cores,
/// each of a megabyte or more); the posts are the same for any number of pieces.
[[nodiscard]] std::optional<QList<BlogPost>> readRSSPosts(std::string_view document, const char *readableEnd,
                                                          double importMoment, std::size_t pieces = 0);

/// The same for a document known to be UTF-8, in one piece.
[[nodiscard]] QList<BlogPost> postsFromRSS(std::string_view document, double importMoment);

/// Reads the whole file at path and makes its posts; a file that cannot be read or is not valid
/// UTF-8 is not readable.
[[nodiscard]] RSSFeedImport readRSSFeedFile(const QString &path, double importMoment);
