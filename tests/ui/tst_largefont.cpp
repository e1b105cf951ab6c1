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

} // namespace

class LargeFontTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTextGrows();
};

void LargeFontTest::everyTextGrows()
{
    const QFont normal = QGuiApplication::font();
    QHash<QString, qreal> before;
    {
        WindowHarness w({ samplePost(1) });
        QVERIFY(w.isReady());
        before = textSizes(w.window()->contentItem());
    }
    QFont large = normal;
    large.setPointSizeF(normal.pointSizeF() * 1.5);
    QGuiApplication::setFont(large);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    // Wide enough for the header's labels at this size, which a narrower window leaves out.
    w.window()->resize(1400, w.window()->height());
    QTRY_COMPARE(w.window()->width(), 1400);
    QTest::qWait(50);
    const QHash<QString, qreal> after = textSizes(w.window()->contentItem());

    QVERIFY(before.size() >= 5);
    QStringList fixed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) < it.value() * 1.45)
            fixed.append(
                QStringLiteral("%1 (%2 → %3)").arg(it.key()).arg(it.value()).arg(after.value(it.key())));
    }
    QVERIFY2(fixed.isEmpty(), qPrintable(fixed.join(u", ")));
    QStringList tight
        = crampedTexts(w.window()->contentItem()) + crampedComboBoxLists(w.window()->contentItem());
    QVERIFY2(tight.isEmpty(), qPrintable(tight.join(u", ")));

    // The calendar too, days and weekdays.
    QVERIFY(QMetaObject::invokeMethod(w.contentView(), "openNewPostEditor"));
    QVERIFY(w.waitForEditor(true));
    QQuickItem *calendarButton = w.item(QStringLiteral("calendarButton"));
    QTest::mouseClick(w.window(), Qt::LeftButton, {},
        calendarButton->mapToScene(QPointF(calendarButton->width() / 2, calendarButton->height() / 2))
            .toPoint());
    QTest::qWait(450);
    QVERIFY(textSizes(w.window()->contentItem()).size() > after.size() + 30);
    tight = crampedTexts(w.window()->contentItem());
    QGuiApplication::setFont(normal);
    QVERIFY2(tight.isEmpty(), qPrintable(tight.join(u", ")));
}

QTEST_MAIN(LargeFontTest)
#include "tst_largefont.moc"
