#include "ReadingOrder.h"

#include <QQuickItem>

void ReadingOrder::place(QQuickItem *item, QQuickItem *previous, QQuickItem *next) const
{
    if (!item)
        return;
    const auto sibling = [&](QQuickItem *other) {
        return other && other != item && other->parentItem() == item->parentItem();
    };
    if (sibling(next))
        item->stackBefore(next);
    else if (sibling(previous))
        item->stackAfter(previous);
}
