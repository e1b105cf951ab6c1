#include "AccessibleTree.h"

#include <QAccessibleActionInterface>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

void collect(QAccessibleInterface *node, QList<QAccessibleInterface *> &found)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || !child->isValid() || child->state().invisible)
            continue;
        found.append(child);
        collect(child, found);
    }
}

} // namespace

QList<QAccessibleInterface *> accessibleTree(QQuickWindow *window)
{
    QList<QAccessibleInterface *> found;
    if (QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window))
        collect(root, found);
    return found;
}

void attachAccessibility(QQuickWindow *window)
{
    QList<QQuickItem *> items { window->contentItem() };
    for (qsizetype i = 0; i < items.size(); ++i) {
        QQuickItem *item = items[i];
        items.append(item->childItems());
        QQmlContext *context = qmlContext(item);
        // The kinds that take part once a screen reader listens; plain Text does not.
        const bool reads = item->inherits("QQuickControl") || item->inherits("QQuickLabel")
            || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
        if (!reads || !context)
            continue;
        // Reading the attached property makes it, as a binding to any of its properties would.
        QQmlExpression attach(context, item, QStringLiteral("Accessible.role"));
        attach.evaluate();
    }
}

bool hasPressAction(QAccessibleInterface *accessible)
{
    QAccessibleActionInterface *actions = accessible->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

QQuickItem *accessibleItem(QAccessibleInterface *accessible)
{
    return qobject_cast<QQuickItem *>(accessible->object());
}

QString spokenName(QAccessibleInterface *accessible)
{
    const QString name = accessible->text(QAccessible::Name);
    QQuickItem *item = accessibleItem(accessible);
    if (!name.isEmpty() || !item)
        return name;
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickLabel"))
        return item->property("text").toString();
    if (item->inherits("QQuickPopupItem")) {
        QList<QObject *> all = item->window()->findChildren<QObject *>();
        all.append(item->window()->contentItem()->findChildren<QObject *>());
        for (QObject *popup : std::as_const(all)) {
            const auto *content = popup->inherits("QQuickDialog")
                ? popup->property("contentItem").value<QQuickItem *>()
                : nullptr;
            if (content && content->parentItem() == item)
                return popup->property("title").toString();
        }
    }
    return name;
}

QString describe(QAccessibleInterface *accessible)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::number(accessible->role(), 16), spokenName(accessible));
}
