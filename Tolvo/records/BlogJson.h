#pragma once

#include "BlogPost.h"
#include "RSSSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstddef>
#include <optional>
#include <vector>

/// The JSON forms of the stored records: posts.json is an array of post objects,
/// rss_settings.json one settings object. Both compact, without a final line feed.
///
/// Reading is strict (RFC 8259, UTF-8): any member missing, null or of another type, or an id that
/// is not 8-4-4-4-12 hex text, fails the whole read. Members with other keys are ignored.
///
/// The decoders are fastest when `json` has at least kJsonPadding bytes of capacity after its end.

inline constexpr qsizetype kJsonPadding = 64;

/// Fails only for a date that JSON cannot hold (NaN or infinite).
[[nodiscard]] std::optional<QByteArray> encodePosts(const QList<BlogPost> &posts);
/// The same bytes in parts that follow one another, written at once on several cores for a long
/// list (0: one part per core, each of a few thousand posts or more), so a save need not join them.
[[nodiscard]] std::optional<std::vector<QByteArray>> encodePostsInParts(const QList<BlogPost> &posts,
                                                                        std::size_t parts = 0);
/// A long list is read in pieces at once on several cores (0: one piece per core, each of some
/// hundred kilobytes or more), with the result of one reading front to back.
[[nodiscard]] std::optional<QList<BlogPost>> decodePosts(const QByteArray &json, std::size_t pieces = 0);

[[nodiscard]] QByteArray encodeSettings(const RSSSettings &settings);
[[nodiscard]] std::optional<RSSSettings> decodeSettings(const QByteArray &json);
