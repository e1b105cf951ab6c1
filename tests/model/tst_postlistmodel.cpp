// What a card is given of a description: the first 600 characters, the whole text kept for the editor.
#include "TestPosts.h"
#include "model/PostListModel.h"

#include <QTest>

class PostListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void excerptOfADescription_data();
    void excerptOfADescription();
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
    BlogPost post = makeTestPost(QStringLiteral("Long"));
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

QTEST_GUILESS_MAIN(PostListModelTest)
#include "tst_postlistmodel.moc"
