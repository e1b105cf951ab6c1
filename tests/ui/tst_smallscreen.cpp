// A 1366 × 768 laptop at 125 %: a screen of 1093 × 614 points. The window opens within it and every
// sheet fits the window, its buttons in view.
#include "SampleBlog.h"
#include "WindowHarness.h"

#include <QScreen>
#include <QTest>

namespace {

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(QPointF(), item->size()));
}

} // namespace

class SmallScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowOpensOnTheScreen();
    void sheetsFit_data();
    void sheetsFit();
};

void SmallScreenTest::windowOpensOnTheScreen()
{
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    const QRect available = w.window()->screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(1093, 614));
    QVERIFY2(w.window()->width() <= available.width() && w.window()->height() <= available.height(),
        qPrintable(QStringLiteral("%1 × %2").arg(w.window()->width()).arg(w.window()->height())));
    QVERIFY(w.window()->minimumHeight() <= available.height());
}

void SmallScreenTest::sheetsFit_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("editor") << QStringLiteral("openNewPostEditor");
    QTest::newRow("settings") << QStringLiteral("openSettings");
    QTest::newRow("export prompt") << QStringLiteral("openExportPrompt");
    QTest::newRow("import chooser") << QStringLiteral("openImportChooser");
}

void SmallScreenTest::sheetsFit()
{
    QFETCH(QString, opener);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    w.window()->resize(1093, 614);
    QTRY_COMPARE(w.window()->size(), QSize(1093, 614));
    QVERIFY(QMetaObject::invokeMethod(w.contentView(), opener.toLatin1().constData()));
    QTRY_COMPARE(openPopups(w.window()).size(), 1);
    QTest::qWait(450);

    const QRectF window(QPointF(), w.window()->size());
    QQuickItem *sheet = openPopups(w.window()).constFirst();
    QVERIFY2(window.contains(sceneRect(sheet)), qPrintable(opener));
    int buttons = 0;
    for (QQuickItem *item : descendants(sheet)) {
        if (!item->isVisible() || !item->inherits("QQuickAbstractButton"))
            continue;
        ++buttons;
        const QRectF box = sceneRect(item);
        QVERIFY2(window.contains(box) && sceneRect(sheet).contains(box),
            qPrintable(item->property("text").toString()));
    }
    QVERIFY(buttons >= 2);
}

QTEST_MAIN(SmallScreenTest)
#include "tst_smallscreen.moc"
