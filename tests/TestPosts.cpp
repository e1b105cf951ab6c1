/*
 * Makes small posts from a title, which goes into the permalink as it stands, and lists titles for
 * comparing.
 */
#include "TestPosts.h"

BlogPost makeTestPost(const QString &title, double date)
{
    return BlogPost { QUuid::createUuid(), title, QStringLiteral(" "), date, title + QStringLiteral(" text"),
        QStringLiteral("https://example.com/") + title };
}

QStringList titlesOf(const QList<BlogPost> &posts)
{
    QStringList result;
    for (const BlogPost &post : posts)
        result.append(post.title);
    return result;
}
