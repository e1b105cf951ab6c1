#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// The name of the notification that asks the main window to open the editor; its object is the
/// BlogPost to edit.
inline const QString kEditPostNotification = QStringLiteral("editPost");

/// The application's default notification centre: named notifications with an object, posted by one
/// part of the window and received by another without either knowing the other.
class NotificationCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The one process-wide centre; C++ keeps ownership.
    [[nodiscard]] static NotificationCenter *defaultCenter();
    static NotificationCenter *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE void post(const QString &name, const QVariant &object = {});

Q_SIGNALS:
    void posted(const QString &name, const QVariant &object);

private:
    using QObject::QObject;
};
