#pragma once

#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QList>

/// Post n of a reproducible blog; sizes vary with n, so a torn file cannot pass for a whole one.
[[nodiscard]] BlogPost numberedPost(int n);
/// The list after addPost of posts 1…n: newest first.
[[nodiscard]] QList<BlogPost> numberedPosts(int n);
/// Channel settings n, of varying size.
[[nodiscard]] RSSSettings numberedSettings(int n);
