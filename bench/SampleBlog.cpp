/*
 * Builds sample posts for the benchmarks from a fixed word list, picked by arithmetic on each
 * post's index, so only the random ids differ between calls.
 */
#include "SampleBlog.h"

#include <QStringList>
#include <QUuid>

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

// The step of 13 shares no factor with the 16 words, so a text uses every word before it repeats
// one: seed 1 picks indexes 7, 4, 1, giving "build river notes".
QString words(int seed, int length)
{
    QString text;
    // Whole words are added until length is reached, so a text can run up to 7 characters over.
    text.reserve(length + 12);
    for (int i = 0; text.size() < length; ++i) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += kWords[(seed * 7 + i * 13) % kWords.size()];
    }
    return text;
}

} // namespace

QList<BlogPost> makeSamplePosts(int n)
{
    QList<BlogPost> posts;
    posts.reserve(n);
    for (int i = 0; i < n; ++i) {
        BlogPost post;
        post.id = QUuid::createUuid();
        post.title = words(i, 40);
        post.content = QStringLiteral(" ");
        post.date = 700000000.0 + i * 3600.5;
        post.description = words(i + 3, 250) + QStringLiteral(". Fish & chips <3");
        post.permalink
            = QStringLiteral("https://example.com/posts/%1/%2").arg(i).arg(words(i, 12).replace(' ', '-'));
        posts.append(std::move(post));
    }
    return posts;
}
