#pragma once

#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

/// Something the feed check found in the blog's texts.
struct FeedFinding
{
    enum class Severity {
        Problem, // readers or validators reject or misread it
        Advice, // it works, but could be better
    };
    enum class Field { Title, Link, Description, FeedURL, Permalink, Date };

    Severity severity = Severity::Problem;
    QUuid post; // null: the channel
    Field field = Field::Title;
    QString message; // what to do, in plain words

    friend bool operator==(const FeedFinding &, const FeedFinding &) = default;
};

/// Checks the channel settings and the posts against what readers and the W3C feed validator
/// accept, and what the RSS Best Practices Profile asks for: problems first, then advice; each in
/// the order of the channel, then the posts in list order. `now` (seconds since the reference
/// date) dates lie against. A blog whose texts are sound gives nothing but, when no feed address
/// is set, the advice to set one.
[[nodiscard]] QList<FeedFinding> checkFeed(
    const RSSSettings &channel, const QList<BlogPost> &posts, double now);

/// How far ahead of now a post's date may lie before the check calls it a mistake, in seconds.
inline constexpr double kDateAllowedAhead = 86400.0;

/// What checkFeed finds in one post, where `otherPermalinks` are those of the blog's other posts:
/// the editor checks the post being edited as it is typed, without the rest of the blog.
[[nodiscard]] QList<FeedFinding> checkPost(
    const BlogPost &post, const QSet<QString> &otherPermalinks, double now);

/// The findings' sentences by the field they concern, one a line in the order found: what a sheet
/// shows under each of its fields.
[[nodiscard]] QHash<FeedFinding::Field, QString> findingsByField(const QList<FeedFinding> &findings);
