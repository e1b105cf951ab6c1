// A loaded blog holds at most 2.5 bytes of heap per byte of its posts.json: its texts as UTF-16
// and the records around them, nothing of the file's bytes or of the parser's working memory.
#include "SampleBlog.h"
#include "TestEnvironment.h"

#include "model/BlogViewModel.h"
#include "records/BlogJson.h"

#include <QTest>
#include <QUuid>

#include <malloc.h>

namespace {

#ifdef TOLVO_SANITIZED
// The sanitizers' allocator keeps its own books, which glibc's figures do not see.
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif

constexpr double kMaxHeapPerFileByte = 2.5;
constexpr int kPostCount = 20000;

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

QString words(int seed, int length)
{
    static const QStringList kWords = { QStringLiteral("garden"), QStringLiteral("notes"),
        QStringLiteral("café"), QStringLiteral("river"), QStringLiteral("winter"), QStringLiteral("build") };
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += kWords[(seed + i * 5) % kWords.size()] + QLatin1Char(' ');
    return text;
}

} // namespace

class LoadedMemoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadedPostsStayWithinTheirFile_data();
    void loadedPostsStayWithinTheirFile();
};

void LoadedMemoryTest::loadedPostsStayWithinTheirFile_data()
{
    QTest::addColumn<bool>("imported");
    // Posts from the editor have a content of one space; imported ones hold their description as
    // their content too.
    QTest::newRow("written in the editor") << false;
    QTest::newRow("imported") << true;
}

void LoadedMemoryTest::loadedPostsStayWithinTheirFile()
{
    if (!kMeasureMemory)
        QSKIP("glibc's heap figures do not cover the sanitizers' allocator");
    QFETCH(bool, imported);
    const TemporaryHome home;
    QByteArray json;
    {
        QList<BlogPost> posts;
        for (int i = 0; i < kPostCount; ++i) {
            const QString description = words(i, 250);
            posts.append(
                { QUuid::createUuid(), words(i + 1, 40), imported ? description : QStringLiteral(" "),
                    kStartOf2024 + i, description, QStringLiteral("https://example.com/posts/%1").arg(i) });
        }
        json = encodePosts(posts).value();
    }
    writeFile(home.documentsFile(BlogViewModel::kPostsFileName), json);

    const std::size_t before = heapInUse();
    const BlogViewModel model;
    const std::size_t after = heapInUse();
    QCOMPARE(model.posts().size(), kPostCount);
    const double perFileByte = double(after - before) / double(json.size());
    qInfo(
        "%lld bytes of posts.json, %.2f bytes of heap per byte loaded", qlonglong(json.size()), perFileByte);
    QVERIFY2(perFileByte <= kMaxHeapPerFileByte, qPrintable(QString::number(perFileByte)));
}

QTEST_GUILESS_MAIN(LoadedMemoryTest)
#include "tst_loadedmemory.moc"
