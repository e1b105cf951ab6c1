#pragma once

#include "platform/Outcome.h"

#include <QString>

/// Where the feed is published: a file on this computer, or a file on a server reached over SFTP.
struct PublishTarget
{
    enum class Kind { Local, Sftp };

    Kind kind = Kind::Local;
    QString path; // absolute local path, or the path on the server ("~/…" style paths made relative)
    QString user; // the rest: SFTP only
    QString host;
    int port = 22;

    friend bool operator==(const PublishTarget &, const PublishTarget &) = default;
};

/// A target as read from the text the user typed, or why that text names none.
struct ParsedPublishTarget
{
    PublishTarget target;
    Outcome outcome;
};

/// Reads an absolute local path ("~/" meaning the home folder, a file:// URL accepted too) or an
/// address of the form sftp://user@host[:port]/path/feed.xml. Any other scheme, a missing user,
/// host or file path, and a password written into the address are refused with a reason to show.
[[nodiscard]] ParsedPublishTarget parsePublishTarget(const QString &text, const QString &homeFolder);

/// Whether the text, as an address, carries a password ("sftp://user:secret@host/…"): one that
/// must not be stored. Also for text too malformed to be an address otherwise.
[[nodiscard]] bool publishTargetHoldsPassword(const QString &text);

/// The target as the user would read it in a message.
[[nodiscard]] QString displayPublishTarget(const PublishTarget &target);
