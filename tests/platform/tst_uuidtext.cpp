#include "platform/UuidText.h"

#include <QTest>

class UuidTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesUpperCaseAndReadsBack();
    void bytesAndUnitsReadAlike();
};

void UuidTextTest::writesUpperCaseAndReadsBack()
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    QCOMPARE(uuidText(id), QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    QCOMPARE(
        parseUuidText(std::string_view("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")), std::optional<QUuid>(id));
    QCOMPARE(parseUuidText(QStringView(u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")), std::optional<QUuid>(id));
    // A character beyond Latin-1 must not alias a hex digit.
    QVERIFY(!parseUuidText(QStringView(u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4\u0144")).has_value());
}

// Ids in files are read from their bytes, ids from the views as UTF-16 units; any byte at any
// place must give the same verdict and id either way.
void UuidTextTest::bytesAndUnitsReadAlike()
{
    const QByteArray valid = "09afAF3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    for (int at = 0; at < valid.size(); ++at) {
        for (int byte = 0; byte < 256; ++byte) {
            QByteArray text = valid;
            text[at] = char(byte);
            const QString units = QString::fromLatin1(text);
            QCOMPARE(parseUuidText(std::string_view(text.constData(), text.size())),
                parseUuidText(QStringView(units)));
        }
    }
    QVERIFY(parseUuidText(std::string_view(valid.constData(), valid.size())).has_value());
    for (const QByteArray &wrong : { valid.left(35), valid + "0", QByteArray() })
        QVERIFY(!parseUuidText(std::string_view(wrong.constData(), wrong.size())).has_value());
}

QTEST_GUILESS_MAIN(UuidTextTest)
#include "tst_uuidtext.moc"
