#pragma once

#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QByteArray>
#include <QList>

#include <optional>

/// The stored records read through simdjson's DOM, as the app read them before its own reader:
/// what decodePosts() and decodeSettings() must agree with on every input.
namespace DomReference {

[[nodiscard]] std::optional<QList<BlogPost>> decodePosts(const QByteArray &json);
[[nodiscard]] std::optional<RSSSettings> decodeSettings(const QByteArray &json);

} // namespace DomReference
