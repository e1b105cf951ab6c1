/*
 * Makes posts, blogs and settings for tests and benchmarks. titledPost and what builds on it take
 * a random id, so two runs differ there, while sampleBlogPost and sampleBlogSettings compute
 * everything from n. Their texts come from a fixed word list, so changing the list or the
 * arithmetic changes the size of the files made from them.
 */
#include "SampleBlog.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

#include <array>

namespace {

const QStringList kWords = {
    QStringLiteral("garden"),
    QStringLiteral("notes"),
    QStringLiteral("morning"),
    QStringLiteral("coffee"),
    QStringLiteral("river"),
    QStringLiteral("café"),
    QStringLiteral("winter"),
    QStringLiteral("build"),
    QStringLiteral("release"),
    QStringLiteral("reading"),
    QStringLiteral("Zurich"),
    QStringLiteral("walk"),
    QStringLiteral("project"),
    QStringLiteral("week"),
    QStringLiteral("light"),
    QStringLiteral("summer"),
};

QString words(int seed, int length)
{
    QString text;
    text.reserve(length + 12);
    // Whole words are added until the length is reached, so the text can run past it by up to 7
    // characters, the longest word.
    for (int i = 0; text.size() < length; ++i) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        // 13 shares no factor with the 16 words, so 16 steps in a row use 16 different ones. Seed
        // 1 starts at 7, then 20 % 16 = 4, then 33 % 16 = 1: "build river notes".
        text += kWords[(seed * 7 + i * 13) % kWords.size()];
    }
    return text;
}

} // namespace

BlogPost titledPost(const QString &title, double date)
{
    return BlogPost { QUuid::createUuid(), title, title + QStringLiteral(" body"), date,
        title + QStringLiteral(" text,\nover two lines."),
        QStringLiteral("https://example.com/posts/") + QString::fromLatin1(QUrl::toPercentEncoding(title)) };
}

BlogPost samplePost(int n)
{
    return titledPost(QStringLiteral("Post %1").arg(n), kStartOf2024 + n * 86400.0 + 0.123456789);
}

QList<BlogPost> samplePosts(int count)
{
    QList<BlogPost> posts;
    posts.reserve(count);
    for (int n = 0; n < count; ++n)
        posts.append(samplePost(n));
    return posts;
}

QList<BlogPost> titledPosts(const QStringList &titles)
{
    QList<BlogPost> posts;
    for (const QString &title : titles)
        posts.append(titledPost(title));
    return posts;
}

QStringList titlesOf(const QList<BlogPost> &posts)
{
    QStringList result;
    for (const BlogPost &post : posts)
        result.append(post.title);
    return result;
}

BlogPost sampleBlogPost(int n, Descriptions descriptions)
{
    BlogPost post;
    // The same id for the same n (forked processes make the same blog), with digits as varied as
    // those of the random ids the app makes, so reading them costs what it costs in real files.
    std::array<quint32, 4> bits;
    QRandomGenerator(quint32(n)).fillRange(bits.data(), bits.size());
    QByteArray bytes(reinterpret_cast<const char *>(bits.data()), 16);
    // Byte 6 gets the version 4 and byte 8 the variant bits 10, which mark a random UUID; the
    // other bits stay as generated.
    bytes[6] = char((bytes[6] & 0x0f) | 0x40);
    bytes[8] = char((bytes[8] & 0x3f) | 0x80);
    post.id = QUuid::fromRfc4122(bytes);
    post.title = words(n, 40);
    post.content = QStringLiteral(" ");
    post.date = 700000000.0 + n * 3600.5;
    // Uneven lengths run from 300 to 1,999 and first repeat after 1,700 posts: n = 50 gives 300 +
    // 1850 % 1700 = 450.
    const int length = descriptions == Descriptions::Typical ? 250 : 300 + (n * 37) % 1700;
    post.description = words(n + 3, length) + QStringLiteral(". Fish & chips <3");
    post.permalink
        = QStringLiteral("https://example.com/posts/%1/%2").arg(n).arg(words(n, 12).replace(u' ', u'-'));
    return post;
}

QList<BlogPost> sampleBlog(int count, Descriptions descriptions)
{
    QList<BlogPost> posts;
    posts.reserve(count);
    for (int n = count; n >= 1; --n)
        posts.append(sampleBlogPost(n, descriptions));
    return posts;
}

RSSSettings sampleBlogSettings(int n)
{
    // The long text is one letter, d to j: n = 200 gives 500 + 10600 % 6000 = 5,100 times h.
    return { QStringLiteral("Blog %1").arg(n), QStringLiteral("https://example.com/%1").arg(n),
        QString(500 + (n * 53) % 6000, QChar(u'd' + n % 7)) + QStringLiteral(" é ✓ \"x\"") };
}
