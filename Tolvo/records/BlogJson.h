#pragma once

#include "BlogPost.h"
#include "RSSSettings.h"
#include "platform/FileSink.h"

#include <QByteArray>
#include <QList>

#include <optional>

/// The JSON forms of the stored records: posts.json is an array of post objects,
/// rss_settings.json one settings object. Both compact, without a final line feed.
///
/// Reading is strict (RFC 8259, UTF-8): any member missing, null or of another type, or an id that
/// is not 8-4-4-4-12 hex text, fails the whole read. Members with other keys are ignored; of a key
/// given twice, the last counts. The settings' "feedURL", "publishTarget" and "autoPublish" are the
/// exception: written only when set (not empty, true), in that order after the other three, and
/// read as empty and false when missing; when present they must be of their type all the same.

/// Whether JSON can hold every post: a NaN or infinite date it cannot.
[[nodiscard]] bool postsStorable(const QList<BlogPost> &posts);
/// Fails only for posts that are not storable.
[[nodiscard]] std::optional<QByteArray> encodePosts(const QList<BlogPost> &posts);
/// The same bytes, handed to sink in pieces of kFilePieceBytes, each ending after a post, as they
/// are written: a save never holds the whole file. False once the sink refused a piece, or at a
/// post that is not storable.
[[nodiscard]] bool writePosts(const QList<BlogPost> &posts, const FileSink &sink);
[[nodiscard]] std::optional<QList<BlogPost>> decodePosts(const QByteArray &json);

[[nodiscard]] QByteArray encodeSettings(const RSSSettings &settings);
[[nodiscard]] std::optional<RSSSettings> decodeSettings(const QByteArray &json);
