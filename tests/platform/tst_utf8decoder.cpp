#include "platform/Utf8Decoder.h"

#include <QRandomGenerator>
#include <QTest>

class Utf8DecoderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesQtsDecoder_data();
    void matchesQtsDecoder();
    void matchesQtsDecoderOnRandomMixes();
    void bytesAfterTheEndAreNeverUsed();
};

void Utf8DecoderTest::matchesQtsDecoder_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short ascii") << QStringLiteral("abc");
    QTest::newRow("fifteen") << QStringLiteral("abcdefghijklmno");
    QTest::newRow("sixteen") << QStringLiteral("abcdefghijklmnop");
    QTest::newRow("seventeen") << QStringLiteral("abcdefghijklmnopq");
    QTest::newRow("two-byte after a block") << QStringLiteral("abcdefghijklmnopé");
    QTest::newRow("three-byte inside a block") << QStringLiteral("abcdefg日hijklmnopqrstu");
    QTest::newRow("four-byte at the end") << QStringLiteral("abcdefghijklmnopqrstuvwxyz😀");
    QTest::newRow("only non-ascii") << QStringLiteral("日本語のテキストと絵文字😀😀😀 ünd ÄÖÜ");
    QTest::newRow("controls and nul") << QString::fromUtf8("a\0b\x01\x7f", 5);
}

void Utf8DecoderTest::matchesQtsDecoder()
{
    QFETCH(QString, text);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(decodeValidatedUtf8(std::string_view(utf8.constData(), utf8.size())), text);
}

void Utf8DecoderTest::matchesQtsDecoderOnRandomMixes()
{
    const char32_t pool[] = {U'a', U' ', U'/', U'"', U'é', U'ß', U'日', U'€', U'😀', U'\U0010FFFF', U'\n', U'~'};
    QRandomGenerator random(20261218);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = static_cast<int>(random.bounded(80));
        for (int i = 0; i < length; ++i) {
            // Mostly ASCII, as real texts are, so the wide path is taken and left at random places.
            const char32_t c = random.bounded(4) ? char32_t('a' + random.bounded(26)) : pool[random.bounded(12)];
            text += QString::fromUcs4(&c, 1);
        }
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(decodeValidatedUtf8(std::string_view(utf8.constData(), utf8.size())), text);
        QCOMPARE(utf16Length(std::string_view(utf8.constData(), utf8.size())), text.size());
    }
}

// Texts inside a padded buffer may be loaded past their end; what lies there must not leak in, and
// a stop byte there must not end the text early.
void Utf8DecoderTest::bytesAfterTheEndAreNeverUsed()
{
    const QByteArray junk("&<\xff\xc3Z&&<<\x80\xe6\x97\xa5junk!", 16);
    QRandomGenerator random(20261219);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = static_cast<int>(random.bounded(40));
        for (int i = 0; i < length; ++i) {
            const char32_t c = random.bounded(3) ? char32_t('a' + random.bounded(26)) : U"é日😀&<"[random.bounded(5)];
            text += QString::fromUcs4(&c, 1);
        }
        const QByteArray utf8 = text.toUtf8();
        const QByteArray padded = utf8 + junk;
        const auto *begin = reinterpret_cast<const unsigned char *>(padded.constData());
        const auto *end = begin + utf8.size();

        for (const bool withStops : {false, true}) {
            QString alone(utf8.size(), Qt::Uninitialized);
            QString inBuffer(utf8.size(), Qt::Uninitialized);
            char16_t *aloneOut = reinterpret_cast<char16_t *>(alone.data());
            char16_t *bufferOut = reinterpret_cast<char16_t *>(inBuffer.data());
            const unsigned char *aloneStop = withStops ? Utf8Widening::widen<'&', '<'>(begin, end, aloneOut)
                                                       : Utf8Widening::widen<>(begin, end, aloneOut);
            const unsigned char *bufferStop = withStops
                ? Utf8Widening::widen<'&', '<'>(begin, end, begin + padded.size(), bufferOut)
                : Utf8Widening::widen<>(begin, end, begin + padded.size(), bufferOut);
            QCOMPARE(bufferStop - begin, aloneStop - begin);
            alone.truncate(aloneOut - reinterpret_cast<char16_t *>(alone.data()));
            inBuffer.truncate(bufferOut - reinterpret_cast<char16_t *>(inBuffer.data()));
            QCOMPARE(inBuffer, alone);
            const QByteArray consumed = utf8.left(aloneStop - begin);
            QCOMPARE(alone, QString::fromUtf8(consumed));
            QCOMPARE(aloneStop == end, !withStops || !(utf8.contains('&') || utf8.contains('<')));
        }
    }
}

QTEST_GUILESS_MAIN(Utf8DecoderTest)
#include "tst_utf8decoder.moc"
