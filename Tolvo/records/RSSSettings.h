#pragma once

#include <QString>

/// The feed's channel settings as stored in rss_settings.json.
struct RSSSettings
{
    QString title;
    QString link;
    QString description;
    QString publishTarget; // as typed: a local path or an sftp:// address; empty when none
    bool autoPublish = false; // publish after every saved change
    QString feedURL; // the public address the feed is read from; empty when not set

    friend bool operator==(const RSSSettings &a, const RSSSettings &b);
};
