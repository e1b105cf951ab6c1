#include "RSSSettings.h"

#include "platform/CanonicalText.h"

bool operator==(const RSSSettings &a, const RSSSettings &b)
{
    return canonicallyEqual(a.title, b.title) && canonicallyEqual(a.link, b.link)
        && canonicallyEqual(a.description, b.description) && a.publishTarget == b.publishTarget
        && a.autoPublish == b.autoPublish && canonicallyEqual(a.feedURL, b.feedURL);
}
