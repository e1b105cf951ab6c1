// The status colours read on every background a palette may give them, light or dark, and keep
// their hue while doing so.
#include "ui/StatusColors.h"

#include <QTest>

class StatusColorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textReadsOnItsBackground_data();
    void textReadsOnItsBackground();
    void readableColoursAreKept();
    void fillsKeepThePaletteTextReadable_data();
    void fillsKeepThePaletteTextReadable();
};

void StatusColorsTest::textReadsOnItsBackground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::newRow("Fusion light window") << QColor(0xef, 0xef, 0xef);
    QTest::newRow("white base") << QColor(Qt::white);
    QTest::newRow("Fusion dark window") << QColor(0x35, 0x35, 0x35);
    QTest::newRow("dark base") << QColor(0x23, 0x23, 0x23);
    QTest::newRow("black") << QColor(Qt::black);
    // Where neither darker nor lighter has much room.
    QTest::newRow("mid grey") << QColor(0x77, 0x77, 0x77);
    QTest::newRow("blue-grey dark theme") << QColor(0x2b, 0x30, 0x3b);
    QTest::newRow("warm light theme") << QColor(0xf6, 0xf1, 0xe6);
}

void StatusColorsTest::textReadsOnItsBackground()
{
    QFETCH(QColor, background);
    const StatusColors colors;
    const QColor error = colors.error(background);
    const QColor warning = colors.warning(background);
    // Fusion's own link blue, unreadable on a dark background.
    const QColor link = colors.link(QColor(0x00, 0x00, 0xff), background);
    for (const QColor &text : { error, warning, link }) {
        QVERIFY2(StatusColors::contrast(text, background) >= StatusColors::kMinimumContrast,
            qPrintable(text.name() + QStringLiteral(" on ") + background.name()));
    }
    // An error stays red, a warning amber, a link blue: only lightness moves.
    const auto hueOf = [](const QColor &c) { return c.hslHue(); };
    QVERIFY2(hueOf(error) <= 5 || hueOf(error) >= 355, qPrintable(error.name()));
    QVERIFY2(hueOf(warning) >= 30 && hueOf(warning) <= 50, qPrintable(warning.name()));
    QVERIFY2(hueOf(link) >= 230 && hueOf(link) <= 250, qPrintable(link.name()));
    // Three different colours, not one grey for everything.
    QVERIFY(error != warning && warning != link && error != link);
}

void StatusColorsTest::readableColoursAreKept()
{
    const StatusColors colors;
    QCOMPARE(colors.link(QColor(0x00, 0x00, 0xff), Qt::white), QColor(0x00, 0x00, 0xff));
    QCOMPARE(StatusColors::readableOn(Qt::black, Qt::white), QColor(Qt::black));
}

void StatusColorsTest::fillsKeepThePaletteTextReadable_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(0xf0, 0xf0, 0xf0);
}

void StatusColorsTest::fillsKeepThePaletteTextReadable()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    const StatusColors colors;
    for (const QColor &fill : { colors.errorFill(background), colors.warningFill(background) }) {
        QVERIFY(fill != background);
        QVERIFY2(StatusColors::contrast(text, fill) >= StatusColors::kMinimumContrast,
            qPrintable(text.name() + QStringLiteral(" on ") + fill.name()));
    }
}

QTEST_GUILESS_MAIN(StatusColorsTest)
#include "tst_statuscolors.moc"
