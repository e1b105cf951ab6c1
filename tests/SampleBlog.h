#pragma once

#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QList>
#include <QStringList>

// Sample posts and blogs, the same for the tests and the benchmarks.

/// Seconds from 2001-01-01 to 2024-01-01T00:00:00Z.
inline constexpr double kStartOf2024 = 725760000.0;

/// A post with a fresh id whose other texts follow from its title: a description over two lines,
/// a body the window never shows and a permalink.
[[nodiscard]] BlogPost titledPost(const QString &title, double date = kStartOf2024);
/// titledPost("Post n"), n days into 2024 at a moment finer than a millisecond.
[[nodiscard]] BlogPost samplePost(int n);
/// Posts 0…count − 1 by samplePost, in that order.
[[nodiscard]] QList<BlogPost> samplePosts(int count);
/// A titledPost for each title, in that order.
[[nodiscard]] QList<BlogPost> titledPosts(const QStringList &titles);
/// The titles, in list order: what most list assertions compare.
[[nodiscard]] QStringList titlesOf(const QList<BlogPost> &posts);

/// How long the descriptions of a sample blog are.
enum class Descriptions {
    Typical, ///< about 250 characters, as most posts have
    Uneven, ///< 300 to 2,000 characters by n, so that no two counts of posts make files of one size
};

/// Post n of a reproducible blog, the same in every process, id included: a title of about 40
/// characters, a description of words, a permalink and a date, with a little non-ASCII text and
/// characters that XML escapes.
[[nodiscard]] BlogPost sampleBlogPost(int n, Descriptions descriptions = Descriptions::Typical);
/// Posts 1…count of that blog as addPost leaves them: newest first.
[[nodiscard]] QList<BlogPost> sampleBlog(int count, Descriptions descriptions = Descriptions::Typical);
/// Channel settings n, of a size that varies with n.
[[nodiscard]] RSSSettings sampleBlogSettings(int n);
