#pragma once

#include "platform/FileSink.h"
#include "platform/ReferenceDate.h"
#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QByteArray>
#include <QList>

/// The blog as one RSS 2.0 document in UTF-8: the channel's title, link and description, then
/// one item per post in list order with its title, permalink, date (RFC 822, in the system's time
/// zone) and description. A post's content is not written.
///
/// With a feed address set, the document follows the RSS Best Practices Profile: the Atom
/// namespace, an atom:link to the feed itself and a lastBuildDate (`writtenAt`) in the channel,
/// a guid (the post's id, not a permalink) in every item, and "&" and "<" in the plain-text
/// elements (channel title and description, item titles) written as "&#x26;" and "&#x3C;".
/// Without one, the document is the minimal one, and the id is not written.
///
/// Every inserted text has "&", "<" and ">" escaped and the characters XML 1.0 forbids dropped
/// (C0 controls other than tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates),
/// so the document is well-formed XML whatever the texts hold.
[[nodiscard]] QByteArray renderRSSFeed(
    const RSSSettings &channel, const QList<BlogPost> &posts, double writtenAt = ReferenceDate::now());

/// The same document as renderRSSFeed, handed to sink in pieces of kFilePieceBytes, each ending
/// after an item, as it is written. Stops at the first piece the sink refuses and returns false.
[[nodiscard]] bool writeRSSFeed(const RSSSettings &channel, const QList<BlogPost> &posts,
    const FileSink &sink, double writtenAt = ReferenceDate::now());
