#pragma once

#include "records/BlogPost.h"

#include <QList>

/// n realistic posts: titles of about 40 characters, descriptions of about 250, a permalink and a
/// date each, with a little non-ASCII text. The same n always gives the same texts.
[[nodiscard]] QList<BlogPost> makeSamplePosts(int n);
