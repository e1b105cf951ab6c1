#include "NotificationCenter.h"

#include <QJSEngine>
#include <QQmlEngine>

NotificationCenter *NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return &center;
}

NotificationCenter *NotificationCenter::create(QQmlEngine *, QJSEngine *)
{
    auto *center = defaultCenter();
    QJSEngine::setObjectOwnership(center, QJSEngine::CppOwnership);
    return center;
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    Q_EMIT posted(name, object);
}
