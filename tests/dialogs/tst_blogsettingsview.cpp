#include "TestEnvironment.h"
#include "WindowHarness.h"
#include "model/BlogViewModel.h"
#include "records/BlogJson.h"
#include "ui/BlogSettingsDraft.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QByteArray kSheet = "BlogSettingsView { id: hosted; viewModel: host.viewModel }";
const QStringList kFields { QStringLiteral("settingsTitleField"), QStringLiteral("settingsLinkField"),
    QStringLiteral("settingsDescriptionField") };

enum class Trigger { Button, ReturnKey, EnterKey, EscapeKey, ReturnOnCancel };
enum class Answer { NoPrompt, DiscardButton, DiscardByKeyboard, KeepEditingButton, ReturnKey, EscapeKey };

// What the settings file holds before each test of the window's closing.
const RSSSettings kStored { QStringLiteral("Blog"), QStringLiteral("https://blog.example"),
    QStringLiteral("About"), QStringLiteral("~/site/feed.xml"), false,
    QStringLiteral("https://blog.example/feed.xml") };

} // namespace

class BlogSettingsViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;

    [[nodiscard]] QString settingsFile() const
    {
        return m_home->documentsFile(BlogViewModel::kSettingsFileName);
    }

    static void open(const WindowHarness &host)
    {
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "present"));
        QTRY_VERIFY(isOpen(host.hosted()));
    }

    static QStringList shownValues(const WindowHarness &host)
    {
        QStringList values;
        for (const QString &name : kFields)
            values.append(host.item(name)->property("text").toString());
        return values;
    }

    static void typeInto(const WindowHarness &host, const QStringList &values)
    {
        for (qsizetype i = 0; i < kFields.size(); ++i)
            QVERIFY(host.replaceText(kFields.at(i), values.at(i)));
    }

private Q_SLOTS:
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup() { m_home.reset(); }

    void showsTheModelsValuesWhenOpened_data()
    {
        QTest::addColumn<QByteArray>("storedFile");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("first start: the model's defaults")
            << QByteArray()
            << QStringList { BlogViewModel::kDefaultTitle, BlogViewModel::kDefaultLink,
                   BlogViewModel::kDefaultDescription };
        QTest::newRow("the values of the settings file")
            << encodeSettings(
                   { QStringLiteral("Notes from Tolvo"), QStringLiteral("https://notes.example.org"),
                       QStringLiteral("Short notes, ä and ✓ included") })
            << QStringList { QStringLiteral("Notes from Tolvo"), QStringLiteral("https://notes.example.org"),
                   QStringLiteral("Short notes, ä and ✓ included") };
    }

    void showsTheModelsValuesWhenOpened()
    {
        QFETCH(QByteArray, storedFile);
        QFETCH(QStringList, expected);
        if (!storedFile.isNull())
            writeFile(settingsFile(), storedFile);
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QVERIFY(!isOpen(host.hosted()));

        open(host);
        QCOMPARE(shownValues(host), expected);
        QVERIFY(host.item(QStringLiteral("settingsTitleField"))->hasActiveFocus());
        // The long description is shown from its beginning.
        QCOMPARE(
            host.item(QStringLiteral("settingsDescriptionField"))->property("cursorPosition").toInt(), 0);
    }

    void closingWithoutSavingChangesNothing_data()
    {
        QTest::addColumn<Trigger>("trigger");
        QTest::newRow("Cancel button") << Trigger::Button;
        QTest::newRow("Escape key") << Trigger::EscapeKey;
        QTest::newRow("Return on the focused Cancel") << Trigger::ReturnOnCancel;
    }

    void closingWithoutSavingChangesNothing()
    {
        QFETCH(Trigger, trigger);
        const QByteArray stored = encodeSettings({ QStringLiteral("Kept"),
            QStringLiteral("https://kept.example"), QStringLiteral("Kept description") });
        writeFile(settingsFile(), stored);
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);

        open(host);
        typeInto(
            host, { QStringLiteral("Typed"), QStringLiteral("typed link"), QStringLiteral("typed text") });
        QCOMPARE(shownValues(host).first(), QStringLiteral("Typed"));

        QQuickItem *cancel = host.item(QStringLiteral("settingsCancelButton"));
        switch (trigger) {
        case Trigger::Button:
            host.click(cancel);
            break;
        case Trigger::EscapeKey:
            host.key(Qt::Key_Escape);
            break;
        case Trigger::ReturnOnCancel:
            cancel->forceActiveFocus();
            host.key(Qt::Key_Return);
            break;
        default:
            QFAIL("not a way to cancel");
        }
        QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        // As a dialog's Cancel: what was typed goes without a question.
        QVERIFY(!isOpen(host.find(QStringLiteral("settingsDiscardPrompt"))));
        QCOMPARE(willChange.count(), 0);
        QCOMPARE(model.blogTitle(), QStringLiteral("Kept"));
        QCOMPARE(readFile(settingsFile()), stored);

        // The next showing starts from the model, also after the model changed meanwhile, and
        // at its first field again, wherever the keyboard was when it closed.
        model.setBlogDescription(QStringLiteral("Changed since"));
        open(host);
        QVERIFY(host.item(QStringLiteral("settingsTitleField"))->hasActiveFocus());
        QCOMPARE(shownValues(host),
            (QStringList { QStringLiteral("Kept"), QStringLiteral("https://kept.example"),
                QStringLiteral("Changed since") }));
    }

    // Compared as Save stores the fields: an address is trimmed, a title kept as typed.
    void hasChangesFollowsWhatSaveWouldStore_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QVariantList>("typed"); // in turn
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("notifications");

        QTest::newRow("title typed") << QByteArray("title") << QVariantList { QStringLiteral("Renamed") }
                                     << true << 1;
        QTest::newRow("title typed, then typed back")
            << QByteArray("title") << QVariantList { QStringLiteral("Renamed"), kStored.title } << false << 2;
        QTest::newRow("a space after the title")
            << QByteArray("title") << QVariantList { QStringLiteral("Blog ") } << true << 1;
        QTest::newRow("link typed, then typed back")
            << QByteArray("link") << QVariantList { QStringLiteral("https://blog.example/"), kStored.link }
            << false << 2;
        QTest::newRow("description cleared")
            << QByteArray("description") << QVariantList { QString() } << true << 1;
        QTest::newRow("feed address with spaces around it")
            << QByteArray("feedURL") << QVariantList { QStringLiteral(" https://blog.example/feed.xml ") }
            << false << 0;
        QTest::newRow("feed address changed")
            << QByteArray("feedURL") << QVariantList { QStringLiteral("https://blog.example/rss.xml") }
            << true << 1;
        QTest::newRow("a space after the publish target")
            << QByteArray("publishTarget") << QVariantList { QStringLiteral("~/site/feed.xml ") } << false
            << 0;
        QTest::newRow("publish target cleared")
            << QByteArray("publishTarget") << QVariantList { QString() } << true << 1;
        QTest::newRow("publishing after every change ticked")
            << QByteArray("autoPublish") << QVariantList { true } << true << 1;
        QTest::newRow("publishing after every change ticked, then unticked")
            << QByteArray("autoPublish") << QVariantList { true, false } << false << 2;
    }

    void hasChangesFollowsWhatSaveWouldStore()
    {
        QFETCH(QByteArray, field);
        QFETCH(QVariantList, typed);
        QFETCH(bool, expected);
        QFETCH(int, notifications);
        BlogViewModel model;
        model.changeSettings(kStored);
        BlogSettingsDraft draft;
        draft.setViewModel(&model);
        draft.present();
        QVERIFY(!draft.hasChanges());

        QSignalSpy changed(&draft, &BlogSettingsDraft::hasChangesChanged);
        for (const QVariant &value : std::as_const(typed))
            QVERIFY(draft.setProperty(field.constData(), value));
        QCOMPARE(draft.hasChanges(), expected);
        QCOMPARE(draft.property("hasChanges").toBool(), expected);
        QCOMPARE(changed.count(), notifications);

        // Saved, the next opening starts from what was stored, with nothing changed.
        draft.save();
        QVERIFY(!draft.showing());
        draft.present();
        QVERIFY(!draft.hasChanges());
    }

    // Closing the window (its title bar, Ctrl+Q, the desktop's logout) while typed settings are
    // open asks first, as the post editor does; Escape and Cancel in the sheet still do not.
    void closingTheWindowAsksForTypedSettings_data()
    {
        QTest::addColumn<QString>("field"); // empty: nothing typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Answer>("answer");

        const QString title = QStringLiteral("settingsTitleField");
        const QString typedTitle = QStringLiteral("Typed, not saved");
        QTest::newRow("Discard") << title << typedTitle << Answer::DiscardButton;
        QTest::newRow("Discard from the keyboard") << title << typedTitle << Answer::DiscardByKeyboard;
        QTest::newRow("Keep Editing") << title << typedTitle << Answer::KeepEditingButton;
        QTest::newRow("Return keeps editing") << title << typedTitle << Answer::ReturnKey;
        QTest::newRow("Escape keeps editing") << title << typedTitle << Answer::EscapeKey;
        QTest::newRow("publish target typed, Discard")
            << QStringLiteral("settingsPublishTargetField") << QStringLiteral("~/elsewhere/feed.xml")
            << Answer::DiscardButton;
        QTest::newRow("nothing typed") << QString() << QString() << Answer::NoPrompt;
        QTest::newRow("title typed back as it was") << title << kStored.title << Answer::NoPrompt;
        QTest::newRow("only spaces around the feed address")
            << QStringLiteral("settingsFeedURLField") << QStringLiteral(" https://blog.example/feed.xml ")
            << Answer::NoPrompt;
    }

    void closingTheWindowAsksForTypedSettings()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(Answer, answer);
        const QByteArray stored = encodeSettings(kStored);
        writeFile(settingsFile(), stored);
        WindowHarness w(std::move(m_home));
        QVERIFY(w.isReady());
        QVERIFY(QMetaObject::invokeMethod(w.contentView(), "openSettings"));
        QObject *sheet = w.find(QStringLiteral("settingsSheet"));
        QTRY_VERIFY(isOpen(sheet));
        if (!field.isEmpty())
            QVERIFY(w.replaceText(field, typed));
        const QString file = w.home().documentsFile(BlogViewModel::kSettingsFileName);

        if (answer == Answer::NoPrompt) {
            QVERIFY(w.window()->close());
            QVERIFY(!w.window()->isVisible());
            QVERIFY(!isOpen(w.find(QStringLiteral("settingsDiscardPrompt"))));
            QCOMPARE(readFile(file), stored);
            return;
        }

        QVERIFY(!w.window()->close());
        QObject *prompt = w.find(QStringLiteral("settingsDiscardPrompt"));
        QTRY_VERIFY(isOpen(prompt));
        QVERIFY(w.window()->isVisible());
        QVERIFY(isOpen(sheet));
        QQuickItem *keepEditing = w.item(QStringLiteral("settingsKeepEditingButton"));
        QQuickItem *discard = w.item(QStringLiteral("settingsDiscardButton"));
        QTRY_VERIFY(keepEditing->hasActiveFocus());

        switch (answer) {
        case Answer::DiscardButton:
            w.click(discard);
            break;
        case Answer::DiscardByKeyboard:
            w.key(Qt::Key_Tab);
            QVERIFY(discard->hasActiveFocus());
            w.key(Qt::Key_Return);
            break;
        case Answer::KeepEditingButton:
            w.click(keepEditing);
            break;
        case Answer::ReturnKey:
            w.key(Qt::Key_Return);
            break;
        case Answer::EscapeKey:
            w.key(Qt::Key_Escape);
            break;
        default:
            QFAIL("not an answer to the prompt");
        }

        const bool discarded = answer == Answer::DiscardButton || answer == Answer::DiscardByKeyboard;
        if (discarded) {
            QTRY_VERIFY(!w.window()->isVisible());
        } else {
            QTRY_VERIFY(!isOpen(prompt));
            // Back in the sheet, every character where it was.
            QVERIFY(w.window()->isVisible());
            QVERIFY(isOpen(sheet));
            QCOMPARE(w.item(field)->property("text").toString(), typed);
            // And the keyboard where it was; the next closing asks again.
            QTRY_VERIFY(w.item(field)->hasActiveFocus());
            QVERIFY(!w.window()->close());
            QTRY_VERIFY(isOpen(prompt));
        }
        QCOMPARE(w.viewModel()->settings(), kStored);
        QVERIFY(w.viewModel()->waitForSaves());
        QCOMPARE(readFile(file), stored);
    }

    void saveHandsTheValuesOverAsTyped_data()
    {
        QTest::addColumn<QStringList>("typed"); // empty: leave the fields as seeded
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QStringList>("expected");

        const QStringList defaults { BlogViewModel::kDefaultTitle, BlogViewModel::kDefaultLink,
            BlogViewModel::kDefaultDescription };
        const QStringList edited { QStringLiteral("Tolvo Diary"), QStringLiteral("https://diary.example.net"),
            QStringLiteral("What I wrote") };
        const QStringList untrimmed { QStringLiteral("  Spaced Title "), QStringLiteral("not a link"),
            QStringLiteral("Ünïcödé ✓") };
        const QStringList cleared { QString(), QString(), QString() };

        QTest::newRow("edited, Save button") << edited << Trigger::Button << edited;
        QTest::newRow("edited, Return key") << edited << Trigger::ReturnKey << edited;
        QTest::newRow("edited, Enter key") << edited << Trigger::EnterKey << edited;
        QTest::newRow("unchecked and untrimmed") << untrimmed << Trigger::Button << untrimmed;
        QTest::newRow("all cleared") << cleared << Trigger::Button << cleared;
        QTest::newRow("nothing changed still writes") << QStringList() << Trigger::ReturnKey << defaults;
    }

    void saveHandsTheValuesOverAsTyped()
    {
        QFETCH(QStringList, typed);
        QFETCH(Trigger, trigger);
        QFETCH(QStringList, expected);
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        if (!typed.isEmpty())
            typeInto(host, typed);

        // The file must not be written until all three values are in the model.
        QList<QByteArray> fileAtEachChange;
        const auto recordFile = [&] { fileAtEachChange.append(readFile(settingsFile())); };
        connect(&model, &BlogViewModel::blogTitleChanged, this, recordFile);
        connect(&model, &BlogViewModel::blogLinkChanged, this, recordFile);
        connect(&model, &BlogViewModel::blogDescriptionChanged, this, recordFile);
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);

        switch (trigger) {
        case Trigger::Button:
            host.click(host.item(QStringLiteral("settingsSaveButton")));
            break;
        case Trigger::ReturnKey:
            host.key(Qt::Key_Return);
            break;
        case Trigger::EnterKey:
            host.key(Qt::Key_Enter);
            break;
        default:
            QFAIL("not a way to save");
        }

        QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        QCOMPARE(willChange.count(), 3);
        QCOMPARE(fileAtEachChange, (QList<QByteArray> { QByteArray(), QByteArray(), QByteArray() }));
        QCOMPARE((QStringList { model.blogTitle(), model.blogLink(), model.blogDescription() }), expected);
        QVERIFY(model.waitForSaves());
        const std::optional<RSSSettings> stored = decodeSettings(readFile(settingsFile()));
        QVERIFY(stored);
        QCOMPARE((QStringList { stored->title, stored->link, stored->description }), expected);
    }

    void keepsItsSizeWhileTheWindowHasRoom_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("default window") << QSize(960, 720);
        QTest::newRow("small window") << QSize(640, 420);
        QTest::newRow("large window") << QSize(1600, 1000);
        // Smaller than the sheet: it shrinks to the window less a margin.
        QTest::newRow("tiny window") << QSize(400, 240);
    }

    void keepsItsSizeWhileTheWindowHasRoom()
    {
        QFETCH(QSize, windowSize);
        BlogViewModel model;
        WindowHarness host(kSheet, &model, windowSize);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        const qreal width = std::min(500.0, windowSize.width() - 24.0);
        QCOMPARE(host.hosted()->property("width").toReal(), width);
        QCOMPARE(host.hosted()->property("height").toReal(),
            std::min(host.hosted()->property("implicitHeight").toReal(), windowSize.height() - 24.0));
        // Centred on the window.
        QCOMPARE(host.hosted()->property("x").toReal(), (windowSize.width() - width) / 2.0);
    }

    void tabOrderFollowsTheLayout()
    {
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        const QStringList order { QStringLiteral("settingsTitleField"), QStringLiteral("settingsLinkField"),
            QStringLiteral("settingsDescriptionField"), QStringLiteral("settingsFeedURLField"),
            QStringLiteral("settingsPublishTargetField"), QStringLiteral("settingsAutoPublishBox"),
            QStringLiteral("settingsCancelButton"), QStringLiteral("settingsSaveButton"),
            QStringLiteral("settingsTitleField") };
        QVERIFY(host.item(order.first())->hasActiveFocus());
        for (qsizetype i = 1; i < order.size(); ++i) {
            host.key(Qt::Key_Tab);
            QVERIFY2(host.item(order.at(i))->hasActiveFocus(), qPrintable(order.at(i)));
        }
    }

    // The fourth field: named for assistive technology, with the form of an address as its
    // placeholder; saved trimmed into the model and the settings file, and shown again as saved.
    void feedAddressIsEditedAndSaved()
    {
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        QQuickItem *field = host.item("settingsFeedURLField");
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(
            field->property("placeholderText").toString(), QStringLiteral("https://example.com/feed.xml"));

        QVERIFY(host.replaceText("settingsFeedURLField", " https://blog.example/feed.xml "));
        host.click(host.item("settingsSaveButton"));
        QTRY_VERIFY(!isOpen(host.hosted()));
        QCOMPARE(model.feedURL(), QStringLiteral("https://blog.example/feed.xml"));
        QVERIFY(model.waitForSaves(10000));
        BlogViewModel reloaded;
        QCOMPARE(reloaded.feedURL(), QStringLiteral("https://blog.example/feed.xml"));

        open(host);
        QCOMPARE(host.item("settingsFeedURLField")->property("text").toString(),
            QStringLiteral("https://blog.example/feed.xml"));
    }

    // The feed check's findings stand under the field they concern as it is typed, as in the post
    // editor, and go when the field is put right.
    void findingsShowUnderTheirFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("finding");
        QTest::addColumn<QString>("sound");
        QTest::newRow("no title") << QStringLiteral("settingsTitleField") << QString()
                                  << QStringLiteral("The blog has no title.") << QStringLiteral("Notes");
        QTest::newRow("a link that is no web address")
            << QStringLiteral("settingsLinkField") << QStringLiteral("example.com")
            << QStringLiteral("The blog link is not a full web address.")
            << QStringLiteral("https://example.com");
        QTest::newRow("no description")
            << QStringLiteral("settingsDescriptionField") << QStringLiteral("  ")
            << QStringLiteral("The blog has no description.") << QStringLiteral("Ideas");
        QTest::newRow("a feed address that is no web address")
            << QStringLiteral("settingsFeedURLField") << QStringLiteral("ftp:/x")
            << QStringLiteral("The feed address is not a full web address.")
            << QStringLiteral("https://example.com/feed.xml");
    }

    void findingsShowUnderTheirFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, finding);
        QFETCH(QString, sound);
        BlogViewModel model;
        model.changeSettings({ QStringLiteral("Blog"), QStringLiteral("https://blog.example"),
            QStringLiteral("About"), {}, false, QStringLiteral("https://blog.example/feed.xml") });
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        const QString findings = QString(field).replace(QStringLiteral("Field"), QStringLiteral("Findings"));
        QQuickItem *label = host.item(findings);
        QVERIFY2(label, qPrintable(findings));
        QVERIFY(!label->isVisible());

        QVERIFY(host.replaceText(field, typed));
        QTRY_VERIFY(label->isVisible());
        QVERIFY2(label->property("text").toString().startsWith(finding),
            qPrintable(label->property("text").toString()));
        // Under its own field, above the next row; and read with the field, where the keyboard is.
        QQuickItem *input = host.item(field);
        QVERIFY2(accessibleDescription(input).startsWith(finding), qPrintable(accessibleDescription(input)));
        QTRY_VERIFY(label->mapToScene({ 0, 0 }).y() >= input->mapToScene({ 0, input->height() }).y());
        for (const char *other : { "settingsTitleFindings", "settingsLinkFindings",
                 "settingsDescriptionFindings", "settingsFeedURLFindings" }) {
            if (QString::fromLatin1(other) != findings)
                QVERIFY2(!host.item(other)->isVisible(), other);
        }

        QVERIFY(host.replaceText(field, sound));
        QTRY_VERIFY(!label->isVisible());
        QCOMPARE(accessibleDescription(input), QString());
    }

    // Settings left empty show what they lack as soon as the sheet opens, before a key is typed.
    void emptySettingsShowTheirFindingsOnOpening()
    {
        BlogViewModel model;
        model.changeSettings({});
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        for (const char *findings : { "settingsTitleFindings", "settingsLinkFindings",
                 "settingsDescriptionFindings", "settingsFeedURLFindings" })
            QTRY_VERIFY2(host.item(findings)->isVisible(), findings);
    }

    void publishingSettingsAreEditedAndSaved()
    {
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        QCOMPARE(host.item("settingsPublishTargetField")->property("text").toString(), QString());
        QVERIFY(!host.item("settingsAutoPublishBox")->property("checked").toBool());
        QVERIFY(!host.item("settingsPublishTargetError")->isVisible());

        // A target that cannot be published to says why as it is typed.
        QVERIFY(host.replaceText("settingsPublishTargetField", "ftp://ann@example.org/feed.xml"));
        QTRY_VERIFY(host.item("settingsPublishTargetError")->isVisible());
        QVERIFY(host.item("settingsPublishTargetError")->property("text").toString().contains("FTP"));
        QVERIFY(accessibleDescription(host.item("settingsPublishTargetField")).contains("FTP"));
        // The sheet grows to hold it, its buttons still inside.
        const QQuickItem *save = host.item("settingsSaveButton");
        const QRectF saveBox = save->mapRectToScene(QRectF(QPointF(), save->size()));
        const QQuickItem *sheet = host.item("settingsTitleField")->window()->contentItem();
        QVERIFY(sheet);
        const qreal sheetBottom
            = host.hosted()->property("y").toReal() + host.hosted()->property("height").toReal();
        QVERIFY2(saveBox.bottom() <= sheetBottom,
            qPrintable(QStringLiteral("%1 > %2").arg(saveBox.bottom()).arg(sheetBottom)));

        QVERIFY(host.replaceText("settingsPublishTargetField", "~/site/feed.xml"));
        QTRY_VERIFY(!host.item("settingsPublishTargetError")->isVisible());
        host.click(host.item("settingsAutoPublishBox"));
        QTRY_VERIFY(host.item("settingsAutoPublishBox")->property("checked").toBool());
        host.click(host.item("settingsSaveButton"));
        QTRY_VERIFY(!isOpen(host.hosted()));
        QCOMPARE(model.publishTarget(), QStringLiteral("~/site/feed.xml"));
        QVERIFY(model.autoPublish());
        QVERIFY(model.canPublish());

        // Shown again as saved.
        open(host);
        QCOMPARE(host.item("settingsPublishTargetField")->property("text").toString(),
            QStringLiteral("~/site/feed.xml"));
        QVERIFY(host.item("settingsAutoPublishBox")->property("checked").toBool());
    }

    // As in the desktop's dialogs: Space ticks a box, Return saves with the box as it is.
    void returnOnTheCheckBoxSaves()
    {
        BlogViewModel model;
        // The window's keys, as the app has them: Return presses a focused button.
        WindowHarness host(kSheet + "\nButtonKeys { window: host }", &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        QVERIFY(host.replaceText("settingsPublishTargetField", "~/site/feed.xml"));
        QQuickItem *box = host.item("settingsAutoPublishBox");
        box->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasActiveFocus());
        host.key(Qt::Key_Space);
        QTRY_VERIFY(box->property("checked").toBool());
        host.key(Qt::Key_Return);
        QTRY_VERIFY(!isOpen(host.hosted()));
        QVERIFY(model.autoPublish());
        QCOMPARE(model.publishTarget(), QStringLiteral("~/site/feed.xml"));
    }

    void passwordInTheTargetIsNeverSaved_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QString>("target");
        const QString address = QStringLiteral("sftp://ann:hunter2@example.org/feed.xml");
        QTest::newRow("Save button") << false << address;
        QTest::newRow("Return in a field") << true << address;
        QTest::newRow("a slash in the password")
            << false << QStringLiteral("sftp://ann:hun/ter2@example.org/feed.xml");
        QTest::newRow("written as for scp")
            << false << QStringLiteral("ann:hunter2@example.org:/srv/www/feed.xml");
    }

    void passwordInTheTargetIsNeverSaved()
    {
        QFETCH(bool, byReturn);
        QFETCH(QString, target);
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        QVERIFY(host.replaceText("settingsTitleField", "Renamed"));
        QVERIFY(host.replaceText("settingsPublishTargetField", target));
        QTRY_VERIFY(
            host.item("settingsPublishTargetError")->property("text").toString().contains("password"));
        if (byReturn) {
            host.item("settingsTitleField")->forceActiveFocus();
            QTest::keyClick(host.window(), Qt::Key_Return);
        } else {
            host.click(host.item("settingsSaveButton"));
        }
        // The sheet stays, on the field that says why, and nothing typed is lost or stored.
        QTRY_VERIFY(host.item("settingsPublishTargetField")->hasActiveFocus());
        QVERIFY(isOpen(host.hosted()));
        QCOMPARE(host.item("settingsTitleField")->property("text").toString(), QStringLiteral("Renamed"));
        QVERIFY(model.waitForSaves());
        QCOMPARE(model.publishTarget(), QString());
        QVERIFY(!QFile::exists(settingsFile()) || !readFile(settingsFile()).contains("ter2"));

        // Without the password it saves.
        QVERIFY(host.replaceText("settingsPublishTargetField", "sftp://ann@example.org/feed.xml"));
        host.click(host.item("settingsSaveButton"));
        QTRY_VERIFY(!isOpen(host.hosted()));
        QCOMPARE(model.publishTarget(), QStringLiteral("sftp://ann@example.org/feed.xml"));
    }

    // Another program changes the settings file while the sheet is open, and Tolvo reloads it:
    // Save writes what was typed in the sheet and leaves their other fields as they are now.
    void saveKeepsWhatAnotherProgramChanged()
    {
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        QVERIFY(host.replaceText("settingsTitleField", "Typed title"));

        RSSSettings theirs = model.settings();
        theirs.description = QStringLiteral("Their description");
        theirs.feedURL = QStringLiteral("https://theirs.example/feed.xml");
        const QString temporary = settingsFile() + QStringLiteral(".sync-tmp");
        writeFile(temporary, encodeSettings(theirs));
        // As sync tools write: a new file renamed over it.
        QVERIFY(!QFile::exists(settingsFile()) || QFile::remove(settingsFile()));
        QVERIFY(QFile::rename(temporary, settingsFile()));
        QTRY_COMPARE_WITH_TIMEOUT(model.settings(), theirs, 10000);

        host.click(host.item("settingsSaveButton"));
        QTRY_VERIFY(!isOpen(host.hosted()));
        RSSSettings expected = theirs;
        expected.title = QStringLiteral("Typed title");
        QCOMPARE(model.settings(), expected);
    }

    // Opened and left untouched, a sheet has nothing to lose, whatever the file holds, and saved
    // it rewrites nothing.
    void untouchedSettingsHaveNothingToLose()
    {
        RSSSettings stored = kStored;
        stored.feedURL = QStringLiteral("https://blog.example/feed.xml\n");
        writeFile(settingsFile(), encodeSettings(stored));
        BlogViewModel model;
        QCOMPARE(model.feedURL(), stored.feedURL);
        BlogSettingsDraft draft;
        draft.setViewModel(&model);
        draft.present();
        QVERIFY(!draft.hasChanges());
        draft.save();
        QCOMPARE(model.settings(), stored);
    }

    void everyControlHasAnAccessibleName()
    {
        BlogViewModel model;
        WindowHarness host(kSheet, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        const QList<std::pair<QString, QString>> expected {
            { QStringLiteral("settingsTitleField"), QStringLiteral("Blog Title") },
            { QStringLiteral("settingsLinkField"), QStringLiteral("Blog Link") },
            { QStringLiteral("settingsDescriptionField"), QStringLiteral("Blog Description") },
            { QStringLiteral("settingsFeedURLField"), QStringLiteral("Feed Address") },
            { QStringLiteral("settingsPublishTargetField"), QStringLiteral("Publish To") },
            { QStringLiteral("settingsAutoPublishBox"), QStringLiteral("Publish after every change") },
            { QStringLiteral("settingsCancelButton"), QStringLiteral("Cancel") },
            { QStringLiteral("settingsSaveButton"), QStringLiteral("Save") },
        };
        for (const auto &[objectName, name] : expected)
            QCOMPARE(accessibleName(host.item(objectName)), name);
    }
};

QTEST_MAIN(BlogSettingsViewTest)
#include "tst_blogsettingsview.moc"
