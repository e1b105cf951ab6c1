// The German catalogue against the sources, as lupdate reads them now.
#include "TranslationCatalogue.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reduces a text to its sorted set of distinct markers: "%2 of %1, %1" gives "%1", "%2".
// Translations may therefore reorder or repeat markers without failing the comparison.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    // captured() returns the whole match, percent sign included, so callers can remove "%n" by
    // that exact string.
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    found.removeDuplicates();
    return found;
}

} // namespace

// Qt Test runs initTestCase() first, and a failure there skips the other slots. It fills
// m_messages from a freshly merged copy of the catalogue; the two tests only read that list.
class GermanCatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTextIsTranslated();
    void translationsKeepTheirPlaceholders();

private:
    QTemporaryDir m_work;
    QList<CatalogueMessage> m_messages;
};

void GermanCatalogueTest::initTestCase()
{
    // lupdate merges the sources' texts into a copy: what a developer's run would add or mark.
    QVERIFY(m_work.isValid());
    const QString copy = m_work.filePath(QStringLiteral("tolvo_de.ts"));
    QVERIFY(QFile::copy(QStringLiteral(TOLVO_GERMAN_CATALOGUE), copy));
    // QFile::copy carries the permissions over, so a read-only catalogue would give a copy lupdate
    // could not update.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TOLVO_LUPDATE),
        { QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
            QStringLiteral(TOLVO_SOURCE_DIR), QStringLiteral("-ts"), copy });
    // False on a timeout after 60 seconds and also when lupdate could not be started.
    QVERIFY(lupdate.waitForFinished(60000));
    const QByteArray report = lupdate.readAll();
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, report.constData());
    qInfo("%s", report.trimmed().constData());
    m_messages = readCatalogue(copy);
    // The window's own texts are among them, or lupdate read nothing.
    QVERIFY(std::any_of(m_messages.begin(), m_messages.end(),
        [](const CatalogueMessage &m) { return m.context == u"ContentView" && m.source == u"New Post"; }));
}

void GermanCatalogueTest::everyTextIsTranslated()
{
    QStringList missing;
    for (const CatalogueMessage &message : std::as_const(m_messages)) {
        // all_of is true for an empty list, so a message with no translations at all counts as
        // missing too.
        const bool empty = std::all_of(message.translations.begin(), message.translations.end(),
            [](const QString &t) { return t.isEmpty(); });
        if (message.type == u"unfinished" || empty)
            missing.append(message.context + QStringLiteral(": ") + message.source);
    }
    // Checked after the loop, so one run lists every missing text.
    QVERIFY2(missing.isEmpty(),
        qPrintable(QStringLiteral("Without a German translation (run `lupdate -locations none Tolvo -ts "
                                  "resources/translations/tolvo_de.ts` and translate them):\n  ")
            + missing.join(QStringLiteral("\n  "))));
}

void GermanCatalogueTest::translationsKeepTheirPlaceholders()
{
    for (const CatalogueMessage &message : std::as_const(m_messages)) {
        const bool plural = message.translations.size() > 1;
        // A plural form may spell its count out ("1 Beitrag") where the source says %n.
        QStringList expected = placeholders(message.source);
        // Dropped from both sides, while other markers must still match: "%n posts in %1" expects
        // just "%1", which "1 Beitrag in %1" satisfies.
        if (plural)
            expected.removeAll(QStringLiteral("%n"));
        for (const QString &translation : message.translations) {
            QStringList found = placeholders(translation);
            if (plural)
                found.removeAll(QStringLiteral("%n"));
            // The three-argument arg() substitutes in one pass, so a "%1" inside the quoted source
            // is printed as it stands. The first mismatch ends the test.
            QVERIFY2(found == expected,
                qPrintable(
                    QStringLiteral("%1: \"%2\" → \"%3\"").arg(message.context, message.source, translation)));
        }
    }
}

QTEST_GUILESS_MAIN(GermanCatalogueTest)
#include "tst_germancatalogue.moc"
