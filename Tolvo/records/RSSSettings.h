#pragma once

#include <QString>

/// The feed's channel settings as stored in rss_settings.json.
struct RSSSettings
{
    QString title;
    QString link;
    QString description;

    friend bool operator==(const RSSSettings &a, const RSSSettings &b);
};
