#include "BlogPost.h"

#include "platform/CanonicalText.h"
#include "platform/ReferenceDate.h"
#include "platform/UuidText.h"

QString BlogPost::idText() const
{
    return uuidText(id);
}

QDateTime BlogPost::dateTime() const
{
    return ReferenceDate::toDateTime(date);
}

void BlogPost::setDateTime(const QDateTime &dateTime)
{
    if (dateTime.isValid())
        date = ReferenceDate::fromDateTime(dateTime);
}

bool operator==(const BlogPost &a, const BlogPost &b)
{
    return a.id == b.id && canonicallyEqual(a.title, b.title) && canonicallyEqual(a.content, b.content)
        && a.date == b.date && canonicallyEqual(a.description, b.description)
        && canonicallyEqual(a.permalink, b.permalink);
}
