/*
 * Hands a card's post to the notification centre's listeners as a QVariant.
 */
#include "PostCardActions.h"

#include "platform/NotificationCenter.h"

void PostCardActions::requestEdit(const BlogPost &post) const
{
    NotificationCenter::defaultCenter()->post(kEditPostNotification, QVariant::fromValue(post));
}
