/*
 * Runs the search and sorting of a blog's posts against a real posts file in a temporary home.
 * Before each test init() writes four posts; most tests then build a BlogViewModel, take its
 * visiblePosts() view and compare the titles it shows. Posts are changed through the view model
 * (add, update, delete, import, undo), while search text and order are set on the view. List rows
 * and view rows are therefore different numbers, and the tests use both. The folding of text is
 * also tested by itself, without a model.
 */
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "model/BlogViewModel.h"
#include "model/PostFilterModel.h"
#include "records/BlogJson.h"

#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Reads through the view's own data() and row order, so it sees what a list on screen would:
// filtered, sorted, and not in stored order.
QStringList shownTitles(const PostFilterModel &view)
{
    QStringList titles;
    for (int row = 0; row < view.rowCount(); ++row)
        titles.append(view.data(view.index(row, 0), PostListModel::TitleRole).toString());
    return titles;
}

BlogPost post(const QString &title, const QString &description, const QString &permalink, double date)
{
    BlogPost p = titledPost(title, date);
    p.description = description;
    p.permalink = permalink;
    return p;
}

} // namespace

class PostFilterModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_home.reset(); }

    void foldsCaseAndAccents_data();
    void foldsCaseAndAccents();
    void searchShowsMatchingPosts_data();
    void searchShowsMatchingPosts();
    void sortOrders_data();
    void sortOrders();
    void sortOrderIsRememberedAcrossStarts();
    void changesKeepTheViewCurrent();
    void equalDatesKeepTheirPlaceThroughChanges_data();
    void equalDatesKeepTheirPlaceThroughChanges();
    void textsFoldedAheadFollowChanges();
    void viewsNeverChangeWhatIsStored();
    void emptyMessageSaysWhy();
    void revealingAHiddenPostClearsTheSearch();

private:
    std::unique_ptr<TemporaryHome> m_home;
};

// Must write the file before a test builds its BlogViewModel, which takes its posts from there.
// Winter walk has "Zürich" in its description and Release 2.0 has "zurich" in its permalink, so
// one search finds two posts by different fields. Winter walk and Garden share the date +30, which
// gives the sort tests a tie.
void PostFilterModelTest::init()
{
    m_home = std::make_unique<TemporaryHome>();
    // Stored in the order added; the dates do not follow it.
    const QList<BlogPost> posts {
        post("Café au lait", "Morning notes", "https://example.com/coffee", kStartOf2024 + 20),
        post("Winter walk", "Along the RIVER\n  in Zürich", "https://example.com/walk", kStartOf2024 + 30),
        post("Release 2.0", "What’s new", "https://example.com/zurich-meetup", kStartOf2024 + 10),
        post("Garden", "ﬁne tomatoes, Gartenstraße", "https://example.com/garden", kStartOf2024 + 30),
    };
    writeFile(m_home->documentsFile(BlogViewModel::kPostsFileName), encodePosts(posts).value());
}

void PostFilterModelTest::foldsCaseAndAccents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("ascii") << "Hello WORLD 42"
                           << "hello world 42";
    QTest::newRow("precomposed accents") << "Café ZÜRICH"
                                         << "cafe zurich";
    // The accent is a character of its own here, where "é" above is one character. Both spellings
    // have to fold to the same text or a search would depend on how the accent was typed.
    QTest::newRow("combining accent") << "Cafe\u0301"
                                      << "cafe";
    QTest::newRow("ligature") << "ﬁne"
                              << "fine";
    QTest::newRow("full width") << "ＡＢＣ"
                                << "abc";
    QTest::newRow("greek capitals") << "ΑΘΉΝΑ"
                                    << "αθηνα";
    QTest::newRow("outside the basic plane") << "𝐀b"
                                             << "ab";
    // Symbols stay as they are, but the ellipsis is a compatibility character and comes apart into
    // three full stops.
    QTest::newRow("no letters") << "✓ — …"
                                << "✓ — ...";
    // A phrase is found however its lines were broken or its words spaced.
    QTest::newRow("white space runs") << "a \t\n b\r\nc  d\u00a0 e"
                                      << "a b c d e";
    // The third kind is the modifier letter apostrophe, which Unicode counts as a letter and not
    // as punctuation, so it needs folding as well.
    QTest::newRow("typographic apostrophes") << "Don’t ‘quote’ ʼx"
                                             << "don't 'quote' 'x";
    QTest::newRow("sharp s") << "Straße STRAẞE"
                             << "strasse strasse";
    // Unicode gives the dotless "ı" no decomposition, so removing accents does not turn it into
    // "i". The capital "İ" does decompose, into "I" and a dot above, and that dot has to go.
    QTest::newRow("dotless and dotted i") << "ılık İLIK"
                                          << "ilik ilik";
    // A soft hyphen, a zero width space and a left-to-right mark vanish altogether. They must not
    // become a space as white space does, or the word would fall into three.
    QTest::newRow("invisible format characters") << "Donau\u00ADdampf\u200Bschiff\u200E"
                                                 << "donaudampfschiff";
    // Vowel signs and voicing marks are letters: "दिन" (day) is not "दान" (gift), "が" is not "か".
    QTest::newRow("devanagari vowel signs") << "दिन दान"
                                            << "दिन दान";
    QTest::newRow("thai vowel and tone marks") << "ที่ ทาง"
                                               << "ที่ ทาง";
    // The result is the decomposed form, "か" followed by the combining voicing mark. Search text
    // and post text are folded alike, so they still meet, and the mark keeps "が" from equalling a
    // plain "か".
    QTest::newRow("kana voicing") << "が"
                                  << "か\u3099";
    // Unlike the marks above, these points are dropped: they are usually left out in writing, so a
    // search typed without them has to find pointed text.
    QTest::newRow("arabic vowel points") << "كَتَبَ"
                                         << "كتب";
    QTest::newRow("hebrew points") << "שָׁלוֹם"
                                   << "שלום";
}

void PostFilterModelTest::foldsCaseAndAccents()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldedForSearch(text), folded);
}

void PostFilterModelTest::searchShowsMatchingPosts_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("empty shows all") << ""
                                     << QStringList { "Café au lait", "Winter walk", "Release 2.0",
                                            "Garden" };
    QTest::newRow("white space shows all")
        << "  " << QStringList { "Café au lait", "Winter walk", "Release 2.0", "Garden" };
    QTest::newRow("title without its accent") << "cafe" << QStringList { "Café au lait" };
    QTest::newRow("description in other case") << "river" << QStringList { "Winter walk" };
    // Winter walk matches by its description and Release 2.0 by its permalink; neither title
    // contains the word.
    QTest::newRow("description and permalink") << "ZURICH" << QStringList { "Winter walk", "Release 2.0" };
    QTest::newRow("accent typed, none stored") << "zürich-meetup" << QStringList { "Release 2.0" };
    QTest::newRow("ligature typed apart") << "fine" << QStringList { "Garden" };
    // The title ends in "walk" with no space after it, so the text would not match untrimmed.
    QTest::newRow("trimmed") << " walk " << QStringList { "Winter walk" };
    // The description has a line break and two spaces between "RIVER" and "in"; folding makes them
    // one space.
    QTest::newRow("phrase across a line break") << "river in" << QStringList { "Winter walk" };
    QTest::newRow("spaces typed twice") << "river  in" << QStringList { "Winter walk" };
    QTest::newRow("straight apostrophe typed") << "what's" << QStringList { "Release 2.0" };
    QTest::newRow("ss typed for ß") << "gartenstrasse" << QStringList { "Garden" };
    // One post's title ends in "lait" and its description begins with "Morning". Each text is
    // searched by itself, so the words do not join into a phrase.
    QTest::newRow("not across two texts") << "lait morning" << QStringList {};
    QTest::newRow("no match") << "xyz" << QStringList {};
}

void PostFilterModelTest::searchShowsMatchingPosts()
{
    QFETCH(QString, search);
    QFETCH(QStringList, titles);
    BlogViewModel model;
    PostFilterModel &view = *model.visiblePosts();
    // Watches every signal of the view and fails the test when the rows announced do not agree
    // with the rows present.
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Typed a key at a time, as the field hands it over, then taken back.
    for (qsizetype n = 1; n <= search.size(); ++n)
        view.setSearchText(search.first(n));
    QCOMPARE(shownTitles(view), titles);
    QCOMPARE(view.count(), titles.size());
    // Clearing the text must bring back all four posts, including after a search that matched
    // none. For the empty row the loop above never ran, so this leaves the view as it was.
    view.setSearchText({});
    QCOMPARE(view.count(), 4);
}

void PostFilterModelTest::sortOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("as added") << int(PostFilterModel::AsAdded)
                              << QStringList { "Café au lait", "Winter walk", "Release 2.0", "Garden" };
    // Equal dates keep the order they were added in.
    QTest::newRow("newest first") << int(PostFilterModel::NewestFirst)
                                  << QStringList { "Winter walk", "Garden", "Café au lait", "Release 2.0" };
    QTest::newRow("oldest first") << int(PostFilterModel::OldestFirst)
                                  << QStringList { "Release 2.0", "Café au lait", "Winter walk", "Garden" };
}

// The order goes in as a plain int because that is the column's type, and is cast back on use.
void PostFilterModelTest::sortOrders()
{
    QFETCH(int, order);
    QFETCH(QStringList, titles);
    BlogViewModel model;
    PostFilterModel &view = *model.visiblePosts();
    view.setSortOrder(PostFilterModel::SortOrder(order));
    QCOMPARE(shownTitles(view), titles);
    // Sorted and searched at once.
    view.setSearchText(QStringLiteral("zurich"));
    titles.removeAll(QStringLiteral("Café au lait"));
    titles.removeAll(QStringLiteral("Garden"));
    // Searching must only thin out the sorted rows: newest first leaves Winter walk, Release 2.0,
    // and oldest first leaves the same two the other way round.
    QCOMPARE(shownTitles(view), titles);
}

void PostFilterModelTest::sortOrderIsRememberedAcrossStarts()
{
    {
        BlogViewModel model;
        // Holds only while no order is stored in the settings, so it also shows that the test
        // starts without one.
        QCOMPARE(model.visiblePosts()->sortOrder(), PostFilterModel::AsAdded);
        model.visiblePosts()->setSortOrder(PostFilterModel::OldestFirst);
    }
    BlogViewModel restarted;
    QCOMPARE(restarted.visiblePosts()->sortOrder(), PostFilterModel::OldestFirst);
    QCOMPARE(shownTitles(*restarted.visiblePosts()).first(), QStringLiteral("Release 2.0"));

    // A value that names no order falls back to the list's own.
    QSettings().setValue(PostFilterModel::kSortOrderKey, 7);
    // Needs a new model, since the value was written to the settings behind the back of the one
    // already running.
    BlogViewModel garbled;
    QCOMPARE(garbled.visiblePosts()->sortOrder(), PostFilterModel::AsAdded);
}

void PostFilterModelTest::changesKeepTheViewCurrent()
{
    BlogViewModel model;
    PostFilterModel &view = *model.visiblePosts();
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.setSortOrder(PostFilterModel::NewestFirst);
    view.setSearchText(QStringLiteral("WALK"));
    QCOMPARE(shownTitles(view), QStringList { "Winter walk" });
    // The spies start after the order and search are set, so they count only what the changes
    // below cause.
    QSignalSpy inserted(&view, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&view, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&view, &QAbstractItemModel::modelReset);

    // A new matching post takes its place by date, announced as one inserted row.
    model.addPost(post("Night walk", "", "", kStartOf2024 + 40));
    model.addPost(post("Unrelated", "", "", kStartOf2024 + 50));
    QCOMPARE(shownTitles(view), QStringList({ "Night walk", "Winter walk" }));
    QCOMPARE(inserted.count(), 1);
    // New posts go to the front of the list, so Unrelated is list row 0 and Night walk row 1.
    // Night walk has the later date of the two matches and stands at view row 0. The lower-cased
    // id shows that letter case does not matter in the lookup.
    QCOMPARE(view.rowOfPost(model.posts().at(1).idText().toLower()), 0);
    // A post hidden by the search is in the list but has no view row.
    QCOMPARE(view.rowOfPost(model.posts().at(0).idText()), -1);
    // The way back: view row 0 is list row 1.
    QCOMPARE(view.listRow(0), 1);

    // Edited so it no longer matches, then back by undo.
    BlogPost edited = model.posts().at(1);
    edited.title = QStringLiteral("Night run");
    model.updatePost(edited);
    QCOMPARE(shownTitles(view), QStringList { "Winter walk" });
    model.undo();
    QCOMPARE(shownTitles(view), QStringList({ "Night walk", "Winter walk" }));
    // Only the edit took a row away; the undo put it back as an insertion.
    QCOMPARE(removed.count(), 1);

    // These are list rows, not view rows: 1 is Night walk and 3 is Winter walk, behind Café au
    // lait at 2.
    model.deletePost({ 1, 3 });
    QCOMPARE(shownTitles(view), QStringList {});
    model.undo();
    QCOMPARE(shownTitles(view), QStringList({ "Night walk", "Winter walk" }));

    // An import exchanges the whole list; the search applies to the new posts.
    model.importReplacing({ post("Walk in the park", "", "", 0), post("Other", "", "", 0) });
    QCOMPARE(shownTitles(view), QStringList { "Walk in the park" });
    // Counted before the undo, so it is the import's own reset; the single edits before it caused
    // none.
    QCOMPARE(reset.count(), 1);
    model.undo();
    QCOMPARE(shownTitles(view), QStringList({ "Night walk", "Winter walk" }));
}

void PostFilterModelTest::equalDatesKeepTheirPlaceThroughChanges_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("as added") << int(PostFilterModel::AsAdded);
    QTest::newRow("newest first") << int(PostFilterModel::NewestFirst);
    QTest::newRow("oldest first") << int(PostFilterModel::OldestFirst);
}

// An import of a feed without dates dates every post alike; a change to one post must not move it
// among the others, as a sort of the whole list would not.
void PostFilterModelTest::equalDatesKeepTheirPlaceThroughChanges()
{
    QFETCH(int, order);
    BlogViewModel model;
    PostFilterModel &view = *model.visiblePosts();
    // With every date 0, sorting by date has nothing to go by, and all three orders must show the
    // list's own.
    model.importReplacing(
        { post("a", "", "", 0), post("b", "", "", 0), post("c", "", "", 0), post("d", "", "", 0) });
    view.setSortOrder(PostFilterModel::SortOrder(order));
    const QStringList listOrder { "a", "b", "c", "d" };
    QCOMPARE(shownTitles(view), listOrder);

    model.deletePost({ 1 });
    QCOMPARE(shownTitles(view), QStringList({ "a", "c", "d" }));
    // "b" has to return between "a" and "c". A view that placed it by date alone could put it at
    // either end of the equal dates.
    model.undo();
    QCOMPARE(shownTitles(view), listOrder);

    BlogPost edited = model.posts().at(0);
    // Leaves the date alone, so the row has no reason to move in any of the orders.
    edited.description = QStringLiteral("typo fixed");
    model.updatePost(edited);
    QCOMPARE(shownTitles(view), listOrder);

    model.addPost(post("new", "", "", 0));
    // The new post is at the front of the list, so it comes before its equals, even oldest first.
    QCOMPARE(shownTitles(view), QStringList({ "new", "a", "b", "c", "d" }));
    // The same as sorting afresh.
    view.setSortOrder(PostFilterModel::AsAdded);
    view.setSortOrder(PostFilterModel::SortOrder(order));
    QCOMPARE(shownTitles(view), QStringList({ "new", "a", "b", "c", "d" }));
}

void PostFilterModelTest::textsFoldedAheadFollowChanges()
{
    BlogViewModel model;
    PostFilterModel &view = *model.visiblePosts();
    // Folded when the search field gets the focus, then changed before anything is typed.
    view.prepareSearch();
    // Takes away Café au lait and Winter walk, leaving Release 2.0 and Garden. With the new post
    // in front Garden is list row 2, so texts folded earlier no longer stand at their old rows.
    model.deletePost({ 0, 1 });
    model.addPost(post("Café two", "", "", 0));
    BlogPost garden = model.posts().at(2);
    garden.title = QStringLiteral("Café garden");
    model.updatePost(garden);
    view.setSearchText(QStringLiteral("CAFE"));
    // Texts kept from before the changes would miss both titles, as neither existed when they were
    // folded.
    QCOMPARE(shownTitles(view), QStringList({ "Café two", "Café garden" }));
}

void PostFilterModelTest::viewsNeverChangeWhatIsStored()
{
    BlogViewModel model;
    // A copy of its own, which later changes to the model's list do not reach.
    const QList<BlogPost> stored = model.posts();
    const QByteArray file = readFile(m_home->documentsFile(BlogViewModel::kPostsFileName));
    const QString feed = model.generateRSSFeed();

    model.visiblePosts()->setSortOrder(PostFilterModel::OldestFirst);
    model.visiblePosts()->setSearchText(QStringLiteral("zurich"));
    QVERIFY(model.posts() == stored);
    QCOMPARE(model.generateRSSFeed(), feed);

    // A change while sorted and searched is made to the list in its own order.
    model.addPost(titledPost("Newest"));
    // At the front of the list, although the view is sorted oldest first and "Newest" does not
    // match the search.
    QCOMPARE(titlesOf(model.posts()).first(), QStringLiteral("Newest"));
    model.undo();
    // Saves run in the background, so the file may be read only once they are done. Adding and
    // undoing must give back the same bytes, not just equal posts.
    QVERIFY(model.waitForSaves());
    QCOMPARE(readFile(m_home->documentsFile(BlogViewModel::kPostsFileName)), file);
}

void PostFilterModelTest::emptyMessageSaysWhy()
{
    BlogViewModel model;
    PostFilterModel &view = *model.visiblePosts();
    QVERIFY(view.emptyMessage().isEmpty());
    QSignalSpy changed(&view, &PostFilterModel::countChanged);
    view.setSearchText(QStringLiteral(" Nothing Here "));
    // The text is quoted trimmed but in the letter case typed. The two invisible characters
    // isolate its direction, so a right-to-left search cannot reorder the sentence around it.
    QCOMPARE(view.emptyMessage(), QStringLiteral("No posts match “\u2068Nothing Here\u2069”"));
    QVERIFY(changed.count() > 0);
    model.importReplacing({});
    // The search is still set here; having no posts at all takes precedence over none matching.
    QCOMPARE(view.emptyMessage(), QStringLiteral("No blog posts yet."));
    model.undo();
    view.setSearchText({});
    QVERIFY(view.rowCount() > 1);

    // What a binding reads when told the count changed: the last post deleted leaves no posts, not
    // posts of which none matches.
    QString notified;
    // Reads the message inside the signal, because a message still out of date at that moment
    // would go unseen if it were read after the loop.
    connect(&view, &PostFilterModel::countChanged, this, [&] { notified = view.emptyMessage(); });
    // Deletes whatever stands at view row 0 until none is left, so the last notification comes
    // from the last post.
    while (view.rowCount() > 0)
        QVERIFY(model.deletePostWithId(view.data(view.index(0, 0), PostListModel::IdRole).toString()));
    QCOMPARE(notified, QStringLiteral("No blog posts yet."));
}

void PostFilterModelTest::revealingAHiddenPostClearsTheSearch()
{
    BlogViewModel model;
    PostFilterModel &view = *model.visiblePosts();
    // The ids are taken by list row: 1 is Winter walk, which the search shows, and 3 is Garden,
    // which it hides.
    const QString walk = model.posts().at(1).idText();
    const QString garden = model.posts().at(3).idText();
    view.setSearchText(QStringLiteral("zurich"));
    QCOMPARE(
        shownTitles(view), (QStringList { QStringLiteral("Winter walk"), QStringLiteral("Release 2.0") }));

    // Shown already: the search stays.
    QCOMPARE(view.revealedRowOfPost(walk), 0);
    QCOMPARE(view.searchText(), QStringLiteral("zurich"));
    // No such post: nothing to make way for.
    QCOMPARE(view.revealedRowOfPost(QUuid::createUuid().toString(QUuid::WithoutBraces)), -1);
    QCOMPARE(view.searchText(), QStringLiteral("zurich"));
    // Hidden: the search makes way.
    QCOMPARE(view.revealedRowOfPost(garden.toLower()), 3);
    QCOMPARE(view.searchText(), QString());
    QCOMPARE(view.rowCount(), 4);
}

QTEST_GUILESS_MAIN(PostFilterModelTest)
#include "tst_postfiltermodel.moc"
