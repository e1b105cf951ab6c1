// The window under a German desktop: its texts and Qt's own come from the German catalogues.
#include "SampleBlog.h"
#include "TranslationCatalogue.h"
#include "WindowHarness.h"

#include "model/BlogViewModel.h"
#include "ui/FeedImporter.h"
#include "ui/Translations.h"

#include <QGuiApplication>
#include <QSet>
#include <QTest>

namespace {

// What a person reads: label texts, placeholders and tooltips of visible items.
QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    for (QQuickItem *item : descendants(root)) {
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        for (const char *name : { "text", "placeholderText", "title" }) {
            const QVariant value = item->property(name);
            if (value.metaType().id() == QMetaType::QString && !value.toString().isEmpty())
                texts.append(value.toString());
        }
    }
    return texts;
}

// The popups open over the window: its sheets and dialogs, without tooltips.
QList<QObject *> openPopupObjects(QQuickWindow *window)
{
    QList<QObject *> found;
    QList<QObject *> all = window->findChildren<QObject *>();
    all.append(window->contentItem()->findChildren<QObject *>());
    for (QObject *object : std::as_const(all)) {
        if (object->inherits("QQuickPopup") && !object->inherits("QQuickToolTip")
            && object->property("visible").toBool() && !found.contains(object))
            found.append(object);
    }
    return found;
}

} // namespace

class GermanWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void screensShowGerman_data();
    void screensShowGerman();
    void editMenuFitsItsItems();
    void importReviewButtonsFitTheSheet_data();
    void importReviewButtonsFitTheSheet();

private:
    QSet<QString> m_english; // sources whose German text differs
    QSet<QString> m_german;
};

void GermanWindowTest::initTestCase()
{
    // As the app does at start, from the desktop's language (German in this test's environment).
    QVERIFY2(QLocale::system().uiLanguages().constFirst().startsWith(u"de"),
        qPrintable(QLocale::system().uiLanguages().join(u',')));
    const QStringList loaded = installTranslations(QLocale::system(), QStringLiteral(TOLVO_TRANSLATIONS_DIR));
    QCOMPARE(loaded.size(), 3);
    QVERIFY(loaded[0].endsWith(u"/tolvo_de.qm"));
    QVERIFY(loaded[1].endsWith(u"/qtbase_de.qm"));
    QVERIFY(loaded[2].endsWith(u"/qtdeclarative_de.qm"));

    for (const CatalogueMessage &message : readCatalogue(QStringLiteral(TOLVO_GERMAN_CATALOGUE))) {
        for (const QString &translation : message.translations) {
            if (translation != message.source && !message.source.contains(u'%'))
                m_english.insert(message.source);
            if (!translation.contains(u'%'))
                m_german.insert(translation);
        }
    }
    QVERIFY(m_english.contains(QStringLiteral("New Post")));
}

void GermanWindowTest::screensShowGerman_data()
{
    // The view's function that opens a screen.
    QTest::addColumn<QString>("opener");
    // The application font's size, as a desktop's text scaling sets it.
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("main window") << QString() << 1.0;
    QTest::newRow("main window, large font") << QString() << 1.5;
    QTest::newRow("editor") << QStringLiteral("openNewPostEditor") << 1.0;
    QTest::newRow("settings") << QStringLiteral("openSettings") << 1.0;
    QTest::newRow("export prompt") << QStringLiteral("openExportPrompt") << 1.0;
    QTest::newRow("import chooser") << QStringLiteral("openImportChooser") << 1.0;
}

void GermanWindowTest::screensShowGerman()
{
    QFETCH(QString, opener);
    QFETCH(qreal, fontScale);
    const ScaledApplicationFont font(fontScale);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    QVERIFY(openPopupObjects(w.window()).isEmpty());
    if (!opener.isEmpty()) {
        QVERIFY(QMetaObject::invokeMethod(w.contentView(), opener.toLatin1().constData()));
        QTRY_COMPARE(openPopupObjects(w.window()).size(), 1);
        QTest::qWait(400); // its opening transition
    }

    // The screen's own texts: the window's, or the sheet's over it.
    QStringList shown = shownTexts(w.window()->contentItem());
    if (!opener.isEmpty()) {
        QObject *sheet = openPopupObjects(w.window()).constFirst();
        shown = shownTexts(sheet->property("contentItem").value<QQuickItem *>());
        shown.append(sheet->property("title").toString());
        if (auto *footer = sheet->property("footer").value<QQuickItem *>())
            shown.append(shownTexts(footer));
    }
    QStringList english;
    int german = 0;
    for (const QString &text : std::as_const(shown)) {
        if (m_english.contains(text))
            english.append(text);
        german += m_german.contains(text);
    }
    QVERIFY2(english.isEmpty(), qPrintable(english.join(u'|')));
    QVERIFY2(german >= 2, qPrintable(shown.join(u'|')));
    // German texts run longer than English ones: each still fits its button or box, and each sort
    // order its list.
    QQuickItem *screen = opener.isEmpty() ? w.window()->contentItem() : openPopups(w.window()).constLast();
    QStringList cramped = crampedTexts(screen);
    if (opener.isEmpty())
        cramped.append(crampedComboBoxLists(screen));
    QVERIFY2(cramped.isEmpty(), qPrintable(cramped.join(u'|')));
    // The header's actions all lie in the window, labelled or not.
    const QRectF window(QPointF(), w.window()->size());
    for (const char *name :
        { "newPostButton", "exportButton", "importButton", "settingsButton", "publishButton" }) {
        QQuickItem *button = w.item(QString::fromLatin1(name));
        QVERIFY2(window.contains(button->mapRectToScene(QRectF(QPointF(), button->size()))), name);
    }
    // The file chooser's own Open, and its rows' details.
    if (opener == u"openImportChooser") {
        QVERIFY2(shown.contains(QStringLiteral("Öffnen")), qPrintable(shown.join(u'|')));
        QVERIFY2(shown.contains(QStringLiteral("Ordner")), qPrintable(shown.join(u'|')));
    }
}

// German names of changes run long, and each item shows its keys beside its name: the menu is as
// wide as its widest item.
void GermanWindowTest::editMenuFitsItsItems()
{
    const BlogPost post = samplePost(1);
    WindowHarness w({ post });
    QVERIFY(w.isReady());
    w.viewModel()->deletePostWithId(post.idText());
    QQuickItem *menuBarItem = editMenuBarItem(w.window());
    QVERIFY(menuBarItem);
    w.click(menuBarItem);
    QTRY_COMPARE(openPopupObjects(w.window()).size(), 1);
    QQuickItem *menu = openPopups(w.window()).constLast();
    const QStringList shown = shownTexts(menu);
    QVERIFY2(shown.join(u'|').contains(QStringLiteral("Widerrufen: Beitrag löschen")),
        qPrintable(shown.join(u'|')));
    const QStringList cramped = crampedTexts(menu);
    QVERIFY2(cramped.isEmpty(), qPrintable(cramped.join(u'|')));
}

void GermanWindowTest::importReviewButtonsFitTheSheet_data()
{
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("smallest window") << 1.0;
    QTest::newRow("smallest window, large font") << 1.5;
}

// The review's three German answers, longer than the English, stay inside the sheet and the window
// in the smallest window; a larger font gives them no less room than the window has.
void GermanWindowTest::importReviewButtonsFitTheSheet()
{
    QFETCH(qreal, fontScale);
    const ScaledApplicationFont font(fontScale);
    WindowHarness w({ samplePost(1), samplePost(2) });
    QVERIFY(w.isReady());
    const QSize smallest(w.window()->minimumWidth(), w.window()->minimumHeight());
    w.window()->resize(smallest);
    QTRY_COMPARE(w.window()->size(), smallest);
    const QString file = w.home().path() + QStringLiteral("/elsewhere.xml");
    writeFile(file,
        QByteArrayLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Elsewhere</title>"
                          "<link>https://example.org</link><description>Another blog</description>"
                          "<item><title>Imported</title><link>https://example.org/1</link></item>"
                          "</channel></rss>"));
    QVERIFY(QMetaObject::invokeMethod(w.contentView(), "importChooser"));
    auto *importer = w.contentView()->findChild<FeedImporter *>();
    QVERIFY(importer);
    importer->importFrom(QUrl::fromLocalFile(file));
    QObject *review = w.find(QStringLiteral("importReview"));
    QTRY_VERIFY(review && review->property("opened").toBool());
    QTest::qWait(400); // its opening transition

    const auto sceneBox
        = [](QQuickItem *item) { return item->mapRectToScene(QRectF(QPointF(), item->size())); };
    const QRectF window(QPointF(), w.window()->size());
    const QRectF sheet = sceneBox(review->property("contentItem").value<QQuickItem *>()->parentItem());
    QVERIFY(window.contains(sheet));
    for (const char *name : { "importCancelButton", "importAddButton", "importReplaceButton" }) {
        QQuickItem *button = w.item(QString::fromLatin1(name));
        QVERIFY2(button && button->isVisible(), name);
        const QRectF box = sceneBox(button);
        QVERIFY2(sheet.contains(box) && window.contains(box),
            qPrintable(QStringLiteral("%1 “%2” at %3–%4, the sheet %5–%6")
                           .arg(QString::fromLatin1(name), button->property("text").toString())
                           .arg(box.left())
                           .arg(box.right())
                           .arg(sheet.left())
                           .arg(sheet.right())));
    }
}

QTEST_MAIN(GermanWindowTest)
#include "tst_germanwindow.moc"
