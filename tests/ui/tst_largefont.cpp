// A larger application font, as a desktop's text scaling sets it: every text of the window grows
// with it, and so do the buttons that hold them.
#include "SampleBlog.h"
#include "WindowHarness.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

namespace {

// The size each visible text is drawn at, by its text.
QHash<QString, qreal> textSizes(QQuickItem *root)
{
    QHash<QString, qreal> sizes;
    for (QQuickItem *item : descendants(root)) {
        const QString text = item->property("text").toString();
        if (item->isVisible() && !text.isEmpty() && item->inherits("QQuickText"))
            sizes.insert(text, QFontInfo(item->property("font").value<QFont>()).pointSizeF());
    }
    return sizes;
}

// The height each visible picture of Tolvo's own is drawn at, by its source: the buttons' icons,
// the logo. The style's own arrows are left to it.
QHash<QString, qreal> imageSizes(QQuickItem *root)
{
    QHash<QString, qreal> sizes;
    for (QQuickItem *item : descendants(root)) {
        const QString source = item->property("source").toString();
        if (item->isVisible() && source.startsWith(u"qrc:/Tolvo/") && item->inherits("QQuickImage"))
            sizes.insert(source, item->height());
    }
    return sizes;
}

// The entries of before whose size in after is less than factor times theirs.
QStringList notGrown(const QHash<QString, qreal> &before, const QHash<QString, qreal> &after, qreal factor)
{
    QStringList fixed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) < it.value() * factor)
            fixed.append(
                QStringLiteral("%1 (%2 → %3)").arg(it.key()).arg(it.value()).arg(after.value(it.key())));
    }
    return fixed;
}

} // namespace

class LargeFontTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTextGrows();
};

void LargeFontTest::everyTextGrows()
{
    QHash<QString, qreal> before;
    QHash<QString, qreal> imagesBefore;
    QHash<QString, qreal> editorImagesBefore;
    {
        WindowHarness w({ samplePost(1) });
        QVERIFY(w.isReady());
        before = textSizes(w.window()->contentItem());
        imagesBefore = imageSizes(w.window()->contentItem());
        QVERIFY(QMetaObject::invokeMethod(w.contentView(), "openNewPostEditor"));
        QVERIFY(w.waitForEditor(true));
        editorImagesBefore = imageSizes(w.window()->contentItem());
    }
    const ScaledApplicationFont large(1.5);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    // Wide enough for the header's labels at this size, which a narrower window leaves out.
    w.window()->resize(1400, w.window()->height());
    QTRY_COMPARE(w.window()->width(), 1400);
    QTest::qWait(50);
    const QHash<QString, qreal> after = textSizes(w.window()->contentItem());

    QVERIFY(before.size() >= 5);
    QStringList fixed = notGrown(before, after, 1.45);
    QVERIFY2(fixed.isEmpty(), qPrintable(fixed.join(u", ")));
    // The icons beside those texts grow with them, whole pixels apart.
    QVERIFY(imagesBefore.size() >= 5);
    fixed = notGrown(imagesBefore, imageSizes(w.window()->contentItem()), 1.4);
    QVERIFY2(fixed.isEmpty(), qPrintable(fixed.join(u", ")));
    QStringList tight
        = crampedTexts(w.window()->contentItem()) + crampedComboBoxLists(w.window()->contentItem());
    QVERIFY2(tight.isEmpty(), qPrintable(tight.join(u", ")));

    // The calendar too, days and weekdays.
    QVERIFY(QMetaObject::invokeMethod(w.contentView(), "openNewPostEditor"));
    QVERIFY(w.waitForEditor(true));
    QVERIFY(editorImagesBefore.contains(QStringLiteral("qrc:/Tolvo/icons/x-office-calendar.svg")));
    fixed = notGrown(editorImagesBefore, imageSizes(w.window()->contentItem()), 1.4);
    QVERIFY2(fixed.isEmpty(), qPrintable(fixed.join(u", ")));
    QQuickItem *calendarButton = w.item(QStringLiteral("calendarButton"));
    QTest::mouseClick(w.window(), Qt::LeftButton, {},
        calendarButton->mapToScene(QPointF(calendarButton->width() / 2, calendarButton->height() / 2))
            .toPoint());
    QTest::qWait(450);
    QVERIFY(textSizes(w.window()->contentItem()).size() > after.size() + 30);
    tight = crampedTexts(w.window()->contentItem());
    QVERIFY2(tight.isEmpty(), qPrintable(tight.join(u", ")));
}

QTEST_MAIN(LargeFontTest)
#include "tst_largefont.moc"
