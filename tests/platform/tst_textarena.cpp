#include "platform/TextArena.h"

#include <QTest>

#include <functional>

namespace {

QString stored(TextArena &arena, const QString &text)
{
    char16_t *const room = arena.room(text.size());
    std::copy_n(text.utf16(), text.size(), room);
    return arena.take(text.size());
}

using Change = std::function<void(QString &)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class TextArenaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsReadBackWithTheirNull();
    void changingATextLeavesItsNeighbours_data();
    void changingATextLeavesItsNeighbours();
    void textsOutliveTheArena();
};

void TextArenaTest::textsReadBackWithTheirNull()
{
    TextArena arena;
    QStringList expected;
    QStringList texts;
    // Past a block's end, and one text longer than a block.
    for (int i = 0; i < 3000; ++i) {
        const QString text = i == 1500 ? QString(20000, u'x') : QStringLiteral("text %1 é😀").arg(i).repeated(i % 7);
        expected << text;
        texts << stored(arena, text);
    }
    QCOMPARE(texts, expected);
    for (const QString &text : texts)
        QCOMPARE(text.utf16()[text.size()], u'\0');
    QVERIFY(stored(arena, QString()).isNull());
}

// A stored text shares its block; changing it must never write over the texts beside it, whether
// they are still alive or it is the last one left.
void TextArenaTest::changingATextLeavesItsNeighbours_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("append") << Change([](QString &t) { t += QStringLiteral("+tail"); }) << QStringLiteral("middle+tail");
    QTest::newRow("append past the block")
        << Change([](QString &t) { t += QString(10000, u'z'); }) << QStringLiteral("middle") + QString(10000, u'z');
    QTest::newRow("prepend") << Change([](QString &t) { t.prepend(QStringLiteral("head+")); })
                             << QStringLiteral("head+middle");
    QTest::newRow("insert") << Change([](QString &t) { t.insert(3, u'_'); }) << QStringLiteral("mid_dle");
    QTest::newRow("write a unit") << Change([](QString &t) { t[0] = u'M'; }) << QStringLiteral("Middle");
    QTest::newRow("grow") << Change([](QString &t) { t.resize(9, u'!'); }) << QStringLiteral("middle!!!");
    QTest::newRow("shrink and append")
        << Change([](QString &t) { t.truncate(3); t += QStringLiteral("dle and more"); })
        << QStringLiteral("middle and more");
    QTest::newRow("squeeze") << Change([](QString &t) { t.squeeze(); t += u'.'; }) << QStringLiteral("middle.");
    QTest::newRow("clear and refill") << Change([](QString &t) { t.clear(); t += QStringLiteral("new"); })
                                      << QStringLiteral("new");
}

void TextArenaTest::changingATextLeavesItsNeighbours()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);
    for (const bool alone : {false, true}) {
        TextArena arena;
        QString before = stored(arena, QStringLiteral("before"));
        QString middle = stored(arena, QStringLiteral("middle"));
        QString after = stored(arena, QStringLiteral("after"));
        const QString copy = middle;
        if (alone) {
            before.clear();
            after.clear();
            arena = TextArena();
        }
        change(middle);
        QCOMPARE(middle, expected);
        QCOMPARE(copy, QStringLiteral("middle"));
        if (!alone) {
            QCOMPARE(before, QStringLiteral("before"));
            QCOMPARE(after, QStringLiteral("after"));
            // The arena goes on after the changed text without touching it.
            QCOMPARE(stored(arena, QStringLiteral("later")), QStringLiteral("later"));
            QCOMPARE(middle, expected);
        }
    }
}

void TextArenaTest::textsOutliveTheArena()
{
    QStringList texts;
    {
        TextArena arena;
        for (int i = 0; i < 100; ++i)
            texts << stored(arena, QString::number(i));
    }
    texts.removeFirst();
    QCOMPARE(texts.first(), QStringLiteral("1"));
    QCOMPARE(texts.last(), QStringLiteral("99"));
}

QTEST_GUILESS_MAIN(TextArenaTest)
#include "tst_textarena.moc"
