/*
 * Builds posts and channel settings from the number n alone, so code that knows only n can rebuild
 * the exact value and compare it with what was stored.
 */
#include "Fixtures.h"

#include <QUuid>

BlogPost numberedPost(int n)
{
    BlogPost post;
    post.id = QUuid(uint(n), 0x7a1f, 0x4c2e, 0x9b, 0x31, 0x5e, 0x6f, 0x70, 0x81, 0x92, 0xa3);
    post.title = QStringLiteral("Post %1 — café ✓").arg(n);
    post.content = QStringLiteral(" ");
    post.date = 700000000.0 + n * 3600.25;
    // For n = 3 the text starts with 300 + 111 = 411 copies of 'd'.
    post.description = QString(300 + (n * 37) % 1700, QChar(u'a' + n % 26)) + QStringLiteral(" <&> \"/\"");
    post.permalink = QStringLiteral("https://example.com/posts/%1").arg(n);
    return post;
}

QList<BlogPost> numberedPosts(int n)
{
    QList<BlogPost> posts;
    posts.reserve(n);
    for (int i = n; i >= 1; --i)
        posts.append(numberedPost(i));
    return posts;
}

RSSSettings numberedSettings(int n)
{
    return { QStringLiteral("Blog %1").arg(n), QStringLiteral("https://example.com/%1").arg(n),
        QString(500 + (n * 53) % 6000, QChar(u'd' + n % 7)) + QStringLiteral(" é ✓ \"x\"") };
}
