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
    Q_PROPERTY(QString editPostName READ editPostName CONSTANT)

public:
    /// The one process-wide centre; C++ keeps ownership.
    [[nodiscard]] static NotificationCenter *defaultCenter();
    /// What QML's NotificationCenter is, in every engine: the default centre.
    static NotificationCenter *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE void post(const QString &name, const QVariant &object = {});
    /// kEditPostNotification, for QML to post.
    [[nodiscard]] static QString editPostName() { return kEditPostNotification; }

Q_SIGNALS:
    void posted(const QString &name, const QVariant &object);

private:
    // Declared, not inherited: QML makes a singleton it can construct itself rather than ask
    // create() for one, and a constructor inherited from QObject stays public.
    NotificationCenter() = default;
};
