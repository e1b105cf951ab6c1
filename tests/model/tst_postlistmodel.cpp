// What a card is given of a post: the first 600 characters of its description (the whole text kept
// for the editor), and the feed check's problems with it, kept current as the list changes.
#include "SampleBlog.h"
#include "feed/FeedCheck.h"
#include "model/PostListModel.h"
#include "platform/ReferenceDate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

QString problemOf(const PostListModel &list, int row)
{
    return list.data(list.index(row), PostListModel::ProblemRole).toString();
}

/// Every row's problems are the whole-blog check's for its post.
void verifyAgreesWithTheWholeBlogCheck(const PostListModel &list)
{
    QHash<QUuid, QStringList> expected;
    for (const FeedFinding &finding : checkFeed({}, list.posts(), ReferenceDate::now())) {
        if (!finding.post.isNull() && finding.severity == FeedFinding::Severity::Problem)
            expected[finding.post] << finding.message;
    }
    for (int row = 0; row < list.count(); ++row)
        QCOMPARE(problemOf(list, row), expected.value(list.posts().at(row).id).join(u'\n'));
}

/// The rows a spy of dataChanged saw announced with the problem role among their roles.
QList<int> rowsWithNewProblems(const QSignalSpy &changes)
{
    QList<int> rows;
    for (const QList<QVariant> &change : changes) {
        const auto roles = change.at(2).value<QList<int>>();
        if (!roles.isEmpty() && !roles.contains(PostListModel::ProblemRole))
            continue;
        for (int row = change.at(0).toModelIndex().row(); row <= change.at(1).toModelIndex().row(); ++row)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

}

class PostListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void excerptOfADescription_data();
    void excerptOfADescription();
    void problemOfOnePost();
    void dateAheadStopsBeingAProblemInTime_data();
    void dateAheadStopsBeingAProblemInTime();
    void sharedPermalinksFollowTheList_data();
    void sharedPermalinksFollowTheList();
};

void PostListModelTest::excerptOfADescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("excerpt");

    const QString a599 = QString(599, u'a');
    const QString smile = QStringLiteral("\U0001F600"); // two UTF-16 units, one character
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << QStringLiteral("Fish & chips") << QStringLiteral("Fish & chips");
    QTest::newRow("exactly 600") << a599 + u'b' << a599 + u'b';
    QTest::newRow("601 cut with an ellipsis") << a599 + QStringLiteral("bc") << a599 + QStringLiteral("b…");
    QTest::newRow("100 MB") << QString(50'000'000, u'x') << QString(600, u'x') + u'…';
    // 600 characters in 1,200 units: counted as characters, and the last pair kept whole.
    QTest::newRow("pairs counted as one") << smile.repeated(601) << smile.repeated(600) + u'…';
    QTest::newRow("pair at the edge") << a599 + smile + u'z' << a599 + smile + u'…';
    QTest::newRow("600 pairs, nothing cut") << smile.repeated(600) << smile.repeated(600);
    QTest::newRow("space before the cut") << a599 + QStringLiteral(" next") << a599 + u'…';
    QTest::newRow("lone surrogate") << a599 + QChar(0xD800) + u'z' << a599 + QChar(0xD800) + u'…';
}

void PostListModelTest::excerptOfADescription()
{
    QFETCH(QString, description);
    QFETCH(QString, excerpt);
    BlogPost post = titledPost(QStringLiteral("Long"));
    post.description = description;
    PostListModel list;
    list.reset({ post });

    const QModelIndex row = list.index(0);
    QCOMPARE(list.data(row, PostListModel::ExcerptRole).toString(), excerpt);
    QCOMPARE(list.roleNames().value(PostListModel::ExcerptRole), QByteArray("excerpt"));
    // The editor starts from the whole post.
    QCOMPARE(list.data(row, PostListModel::DescriptionRole).toString(), description);
    QCOMPARE(list.data(row, PostListModel::PostRole).value<BlogPost>().description, description);
}

// A relative permalink is a problem of its card; fixing it clears the mark with the row's one change.
void PostListModelTest::problemOfOnePost()
{
    BlogPost relative = titledPost(QStringLiteral("Relative"));
    relative.permalink = QStringLiteral("/posts/relative");
    PostListModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.reset({ titledPost(QStringLiteral("Sound")), relative });
    QCOMPARE(list.roleNames().value(PostListModel::ProblemRole), QByteArray("problem"));
    QCOMPARE(problemOf(list, 0), QString());
    QVERIFY2(problemOf(list, 1).contains(QStringLiteral("relative")), qPrintable(problemOf(list, 1)));

    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    relative.permalink = QStringLiteral("https://blog.example/relative");
    list.replace(1, relative);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(rowsWithNewProblems(changes), QList<int> { 1 });
    QCOMPARE(problemOf(list, 1), QString());
}

void PostListModelTest::dateAheadStopsBeingAProblemInTime_data()
{
    QTest::addColumn<int>("how"); // 0 in the list from the start, 1 added later, 2 edited to it
    QTest::newRow("in the list") << 0;
    QTest::newRow("added") << 1;
    QTest::newRow("edited") << 2;
}

// A post dated for next week is a problem until then; a card open that long shows when it ends.
void PostListModelTest::dateAheadStopsBeingAProblemInTime()
{
    QFETCH(int, how);
    BlogPost ahead = titledPost(QStringLiteral("Soon"));
    ahead.permalink = QStringLiteral("https://blog.example/soon");
    ahead.date = ReferenceDate::now() + kDateAllowedAhead + 1.5;
    BlogPost other = titledPost(QStringLiteral("Other"));
    other.permalink = QStringLiteral("https://blog.example/other");
    PostListModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (how == 0) {
        list.reset({ other, ahead });
    } else if (how == 1) {
        list.reset({ other });
        list.insert({ 1 }, { ahead });
    } else {
        list.reset({ other, other });
        list.replace(1, ahead);
    }
    QVERIFY(!problemOf(list, 1).isEmpty());
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);

    QTRY_COMPARE_WITH_TIMEOUT(rowsWithNewProblems(changes), QList<int> { 1 }, 5000);
    QCOMPARE(problemOf(list, 1), QString());
    QCOMPARE(problemOf(list, 0), QString());
}

void PostListModelTest::sharedPermalinksFollowTheList_data()
{
    QTest::addColumn<bool>("countedAhead");
    QTest::newRow("counted by the list") << false;
    // As the read at start-up hands them over.
    QTest::newRow("counted with the read") << true;
}

// Two posts with one permalink are both marked, and both cleared when either changes; only the
// rows whose problems change are announced, and then only for their problems.
void PostListModelTest::sharedPermalinksFollowTheList()
{
    QFETCH(bool, countedAhead);
    BlogPost first = titledPost(QStringLiteral("First"));
    BlogPost second = titledPost(QStringLiteral("Second"));
    const BlogPost third = titledPost(QStringLiteral("Third"));
    second.permalink = first.permalink;
    const QList<BlogPost> posts { first, second, third };
    PostListModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (countedAhead)
        list.reset(posts, countPermalinks(posts));
    else
        list.reset(posts);
    QVERIFY(problemOf(list, 0).contains(QStringLiteral("same permalink")));
    QVERIFY(problemOf(list, 1).contains(QStringLiteral("same permalink")));
    QCOMPARE(problemOf(list, 2), QString());
    verifyAgreesWithTheWholeBlogCheck(list);

    // One of the two moves away: the other's mark goes too.
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    second.permalink = QStringLiteral("https://blog.example/second-moved");
    list.replace(1, second);
    QCOMPARE(rowsWithNewProblems(changes), (QList<int> { 0, 1 }));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(problemOf(list, 0), QString());
    QCOMPARE(problemOf(list, 1), QString());

    // A new post taking the third's permalink marks the third; the new row is read fresh.
    changes.clear();
    BlogPost copy = titledPost(QStringLiteral("Copy"));
    copy.permalink = third.permalink;
    list.insertAtFront(copy);
    QCOMPARE(rowsWithNewProblems(changes), QList<int> { 3 });
    verifyAgreesWithTheWholeBlogCheck(list);
    QVERIFY(problemOf(list, 3).contains(QStringLiteral("same permalink")));

    // A third user of the permalink changes nobody else's problems.
    changes.clear();
    BlogPost another = titledPost(QStringLiteral("Another"));
    another.permalink = third.permalink;
    list.insert({ 1 }, { another });
    QCOMPARE(changes.count(), 0);
    verifyAgreesWithTheWholeBlogCheck(list);

    // Removing two of the three leaves the last unmarked.
    changes.clear();
    list.remove({ 0, 1 });
    QCOMPARE(rowsWithNewProblems(changes), QList<int> { 2 });
    QCOMPARE(changes.count(), 1);
    QCOMPARE(problemOf(list, 2), QString());
    verifyAgreesWithTheWholeBlogCheck(list);

    // Taking a used permalink by an edit marks both, announced once each.
    changes.clear();
    first = list.posts().at(0);
    first.permalink = list.posts().at(2).permalink;
    list.replace(0, first);
    QCOMPARE(rowsWithNewProblems(changes), (QList<int> { 0, 2 }));
    QCOMPARE(changes.count(), 2);
    verifyAgreesWithTheWholeBlogCheck(list);
}

QTEST_GUILESS_MAIN(PostListModelTest)
#include "tst_postlistmodel.moc"
