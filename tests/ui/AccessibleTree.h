#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

/// The window's accessible tree as a screen reader walks it: every interface that is not
/// invisible, depth first, in the order of the tree.
[[nodiscard]] QList<QAccessibleInterface *> accessibleTree(QQuickWindow *window);
/// What a screen reader's arrival does: every control and text of the window as it is now builds
/// its accessible part. Until then, Qt Quick leaves out of the tree whatever sets no Accessible
/// property itself, and this platform has no screen reader to arrive.
void attachAccessibility(QQuickWindow *window);
/// Whether assistive technology is offered the press action on this interface.
[[nodiscard]] bool hasPressAction(QAccessibleInterface *accessible);
/// The item behind an interface; null for the window's own.
[[nodiscard]] QQuickItem *accessibleItem(QAccessibleInterface *accessible);
/// The name a screen reader announces. Once one is listening, Qt names buttons and labels by their
/// text and dialogs by their title where nothing else names them, as here.
[[nodiscard]] QString spokenName(QAccessibleInterface *accessible);
/// "role name" for messages.
[[nodiscard]] QString describe(QAccessibleInterface *accessible);
