#pragma once

#include "records/BlogPost.h"

#include <QList>
#include <QStringList>

/// Seconds from 2001-01-01 to 2024-01-01T00:00:00Z.
inline constexpr double kStartOf2024 = 725760000.0;

/// A post with a fresh id whose other texts follow from its title.
[[nodiscard]] BlogPost makeTestPost(const QString &title, double date = kStartOf2024);
/// The titles, in list order: what most list assertions compare.
[[nodiscard]] QStringList titlesOf(const QList<BlogPost> &posts);
