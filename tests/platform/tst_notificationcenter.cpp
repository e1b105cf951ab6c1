#include "platform/NotificationCenter.h"
#include "records/BlogPost.h"
#include "ui/TolvoImportPath.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TolvoPlugin)

namespace {

/// Posts from QML, as a card does, in an engine of its own.
std::unique_ptr<QObject> postFromQml(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml\nimport Tolvo\nQtObject {\n"
        "    property blogPost post\n"
        "    Component.onCompleted: NotificationCenter.post(NotificationCenter.editPostName, post)\n"
        "}\n",
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning("%s", qPrintable(component.errorString()));
    return object;
}

} // namespace

class NotificationCenterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // C++ listens on defaultCenter(): QML's singleton must be that centre, in every engine, and
    // an engine that goes must leave it to the next.
    void qmlPostsReachTheDefaultCentre()
    {
        QPointer<NotificationCenter> center = NotificationCenter::defaultCenter();
        QSignalSpy posted(center, &NotificationCenter::posted);
        for (int engines = 1; engines <= 2; ++engines) {
            QQmlEngine engine;
            addTolvoImportPath(engine);
            QVERIFY(postFromQml(engine));
            // The module's types are known once something imported it.
            const int type = qmlTypeId("Tolvo", 1, 0, "NotificationCenter");
            QCOMPARE(engine.singletonInstance<NotificationCenter *>(type), center.data());
            QCOMPARE(posted.count(), engines);
            QCOMPARE(posted.last().at(0).toString(), kEditPostNotification);
            // What PostEditor takes: the post itself, not a script object.
            QCOMPARE(posted.last().at(1).metaType(), QMetaType::fromType<BlogPost>());
        }
        QVERIFY(center);
        QCOMPARE(center.data(), NotificationCenter::defaultCenter());
    }
};

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "tst_notificationcenter.moc"
