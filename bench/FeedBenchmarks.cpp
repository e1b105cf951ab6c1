#include "BaselineRatios.h"
#include "SampleBlog.h"

#include "feed/FeedCheck.h"
#include "feed/RSSFeedImport.h"
#include "feed/RSSFeedWriter.h"
#include "model/BlogViewModel.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ReferenceDate.h"
#include "records/BlogJson.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <malloc.h>

namespace {

/// A temporary HOME with a model holding n sample posts, and their feed exported beside it.
class FeedHome
{
public:
    explicit FeedHome(int n)
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(".config").toLocal8Bit());
        m_model = std::make_unique<BlogViewModel>();
        // Read back from their JSON, as the app holds its posts after start.
        m_model->setPosts(decodePosts(encodePosts(sampleBlog(n)).value()).value());
        m_feed = renderRSSFeed(m_model->settings(), m_model->posts());
        (void)writeFileAtomically(feedPath(), m_feed).ok();
    }

    [[nodiscard]] BlogViewModel &model() { return *m_model; }
    [[nodiscard]] const QByteArray &feed() const { return m_feed; }
    [[nodiscard]] QString feedPath() const { return m_dir.filePath("feed.xml"); }
    [[nodiscard]] QString scratchPath() const { return m_dir.filePath("scratch.xml"); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<BlogViewModel> m_model;
    QByteArray m_feed;
};

int postCount(const benchmark::State &state)
{
    return static_cast<int>(state.range(0));
}

void setBytes(benchmark::State &state, qsizetype bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

void BM_GenerateRSSFeed(benchmark::State &state)
{
    FeedHome home(postCount(state));
    for (auto _ : state) {
        const QString feed = home.model().generateRSSFeed();
        benchmark::DoNotOptimize(feed.constData());
    }
    setBytes(state, home.feed().size());
}

// The bytes export writes, without the text form generateRSSFeed() hands to QML.
void BM_RenderRSSFeed(benchmark::State &state)
{
    FeedHome home(postCount(state));
    for (auto _ : state) {
        const QByteArray feed = renderRSSFeed(home.model().settings(), home.model().posts());
        benchmark::DoNotOptimize(feed.constData());
    }
    setBytes(state, home.feed().size());
}

// The floor for export: a bare durable write of the same bytes.
void BM_SaveFileWrite(benchmark::State &state)
{
    FeedHome home(postCount(state));
    for (auto _ : state) {
        if (!writeFileAtomically(home.scratchPath(), home.feed()).ok())
            state.SkipWithError("write failed");
    }
    setBytes(state, home.feed().size());
}

void BM_ExportRSS(benchmark::State &state)
{
    FeedHome home(postCount(state));
    const QUrl target = QUrl::fromLocalFile(home.scratchPath());
    for (auto _ : state) {
        if (!home.model().exportRSS(target).ok())
            state.SkipWithError("export failed");
    }
    setBytes(state, home.feed().size());
}

// Everything an import does before the posts are replaced and saved: reading the file, checking
// its UTF-8, finding the items, decoding their texts and building the posts.
void BM_ImportParse(benchmark::State &state)
{
    FeedHome home(postCount(state));
    for (auto _ : state) {
        RSSFeedImport feed = readRSSFeedFile(home.feedPath(), ReferenceDate::now());
        if (feed.posts.size() != postCount(state))
            state.SkipWithError("posts were not all read");
        benchmark::DoNotOptimize(feed.posts.constData());
        // Freeing the posts is not part of reading them.
        state.PauseTiming();
        {
            const RSSFeedImport dropped = std::move(feed);
        }
        state.ResumeTiming();
    }
    setBytes(state, home.feed().size());

    // What the imported posts occupy on the heap, against the size of the file they came from.
    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    const RSSFeedImport feed = readRSSFeedFile(home.feedPath(), ReferenceDate::now());
    const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    state.counters["heap_per_file_byte"] = double(after - before) / double(home.feed().size());
}

// The whole blog checked, as the export prompt and the cards' marks do after a change.
void BM_CheckFeed(benchmark::State &state)
{
    FeedHome home(postCount(state));
    const RSSSettings channel = home.model().settings();
    const QList<BlogPost> posts = home.model().posts();
    const double now = ReferenceDate::now();
    for (auto _ : state) {
        const QList<FeedFinding> found = checkFeed(channel, posts, now);
        benchmark::DoNotOptimize(found.constData());
    }
}

} // namespace

BENCHMARK(BM_CheckFeed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateRSSFeed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRSSFeed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFileWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRSS)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runWithBaselineRatios(argc, argv,
        {
            { "BM_ExportRSS/10000", "BM_SaveFileWrite/10000", 1.4 },
            { "BM_ExportRSS/100000", "BM_SaveFileWrite/100000", 1.4 },
            { "BM_GenerateRSSFeed/100000", "BM_GenerateRSSFeed/10000", 11.0 },
            { "BM_ExportRSS/100000", "BM_ExportRSS/10000", 11.0 },
            { "BM_ImportParse/100000", "BM_ImportParse/10000", 11.0 },
        });
}
