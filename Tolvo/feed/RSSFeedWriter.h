#pragma once

#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QByteArray>
#include <QList>

/// The blog as one RSS 2.0 document in UTF-8: the channel's title, link and description, then
/// one item per post in list order with its title, permalink, date (RFC 822, in the system's time
/// zone) and description. A post's content and id are not written.
///
/// Every inserted text has "&", "<" and ">" escaped and the characters XML 1.0 forbids dropped
/// (C0 controls other than tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates),
/// so the document is well-formed XML whatever the texts hold.
[[nodiscard]] QByteArray renderRSSFeed(const RSSSettings &channel, const QList<BlogPost> &posts);
