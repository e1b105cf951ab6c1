#include "BaselineRatios.h"
#include "SampleBlog.h"

#include "model/BlogViewModel.h"
#include "model/PostListModel.h"
#include "platform/AtomicFileWriter.h"
#include "records/BlogJson.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <simdjson.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Run with this flag, the benchmark loads the posts of $HOME once and prints the nanoseconds it took.
constexpr char kLoadOnceFlag[] = "--load-posts-once";

/// A temporary HOME holding a posts.json of n sample posts.
class BenchmarkHome
{
public:
    // The posts are read back from their JSON, as the app holds them after start.
    explicit BenchmarkHome(int n)
        : m_json(encodePosts(sampleBlog(n)).value())
        , m_posts(decodePosts(m_json).value())
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(".config").toLocal8Bit());
        QDir(m_dir.path()).mkpath("Documents");
        (void)writeFileAtomically(postsPath(), m_json).ok();
    }

    [[nodiscard]] const QList<BlogPost> &posts() const { return m_posts; }
    [[nodiscard]] const QByteArray &json() const { return m_json; }
    [[nodiscard]] QString postsPath() const { return m_dir.filePath("Documents/posts.json"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_json;
    QList<BlogPost> m_posts;
};

// Not one of the sample blog's own posts.
BlogPost newPost()
{
    return sampleBlogPost(0);
}

void setBytes(benchmark::State &state, qsizetype bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// The encoding a save does: the file's bytes, handed on piece by piece as they are written.
void BM_EncodePosts(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    const QList<BlogPost> &posts = home.posts();
    qsizetype size = 0;
    for (auto _ : state) {
        size = 0;
        const bool written = writePosts(posts, [&](QByteArrayView bytes) {
            benchmark::DoNotOptimize(bytes.data());
            size += bytes.size();
            return true;
        });
        if (!written)
            state.SkipWithError("encoding failed");
    }
    if (size != home.json().size())
        state.SkipWithError("the bytes differ from the file's");
    setBytes(state, size);
}

void BM_DecodePosts(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    const QByteArray &json = home.json();
    for (auto _ : state) {
        auto posts = decodePosts(json);
        benchmark::DoNotOptimize(posts->constData());
    }
    setBytes(state, json.size());
}

// The floor for loading: simdjson's own DOM parse of the same bytes, with a fresh parser as the load uses.
void BM_SimdjsonParse(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    const simdjson::padded_string json(home.json().constData(), static_cast<size_t>(home.json().size()));
    for (auto _ : state) {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(json).get(root))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    setBytes(state, home.json().size());
}

void BM_LoadPosts(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::optional<BlogViewModel> model(std::in_place);
        if (model->posts().size() != home.posts().size())
            state.SkipWithError("posts did not load");
        benchmark::DoNotOptimize(model->posts().constData());
        // The app builds its model once and keeps it, so the teardown is not timed: freeing the
        // posts, and closing the file watch, which waits for the kernel (1 to 12 ms here).
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    setBytes(state, home.json().size());

    // What the loaded posts occupy on the heap, against the size of the file they came from.
    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    BlogViewModel model;
    const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    state.counters["heap_per_file_byte"] = double(after - before) / double(home.json().size());
}

// The load as the app makes it: once, in a process of its own, so every page the posts occupy is
// fresh at either size. In one process, a later load of a small blog reuses the heap the one
// before it freed, while a large one's blocks come back from the kernel every time.
void BM_LoadPostsInFreshProcess(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kLoadOnceFlag) });
        bool timed = false;
        const qint64 nanoseconds = child.waitForFinished(120000) && child.exitCode() == 0
            ? child.readAllStandardOutput().toLongLong(&timed)
            : 0;
        if (!timed) {
            state.SkipWithError("the loading process failed");
            break;
        }
        state.SetIterationTime(double(nanoseconds) / 1e9);
    }
    setBytes(state, home.json().size());
}

int loadPostsOnce()
{
    QElapsedTimer timer;
    timer.start();
    const BlogViewModel model;
    const qint64 nanoseconds = timer.nsecsElapsed();
    if (model.posts().isEmpty())
        return 1;
    std::printf("%lld", static_cast<long long>(nanoseconds));
    return 0;
}

// The floor for saving: a bare durable write of the same bytes.
void BM_SaveFileWrite(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!writeFileAtomically(home.postsPath(), home.json()).ok())
            state.SkipWithError("write failed");
    }
    setBytes(state, home.json().size());
}

// Everything addPost does but the write: the list change, encoding and building the bytes.
void BM_AddPostWithoutWrite(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    // A list of its own, as the app's is: one shared with the home would be copied whole at the
    // first insertion, inside the timing.
    QList<BlogPost> posts = home.posts();
    posts.detach();
    PostListModel list;
    list.reset(std::move(posts));
    const BlogPost post = newPost();
    for (auto _ : state) {
        list.insertAtFront(post);
        const auto json = encodePosts(list.posts());
        benchmark::DoNotOptimize(json->constData());
    }
}

void BM_AddPost(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    BlogViewModel model;
    const BlogPost post = newPost();
    // The first save after a load also makes the writer's own copy of the list: once, untimed.
    model.addPost(post);
    if (!model.waitForSaves(600000))
        state.SkipWithError("the writer did not settle");
    // Saves are written on the writer thread: an addition is done once its save is. Timed by the
    // clock, as this thread only waits: by its CPU time, the run would add thousands of posts.
    for (auto _ : state) {
        model.addPost(post);
        if (!model.waitForSaves()) {
            state.SkipWithError("save did not end");
            break;
        }
    }
    if (!model.storageError().isEmpty())
        state.SkipWithError("save failed");
}

// What the window's thread spends on an addition: the list change, the undo step and handing the
// change to the writer. The writer encodes and writes on its own thread meanwhile; the CPU time
// reported is this thread's alone, so it holds on one core too.
void BM_AddPostUiThread(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    BlogViewModel model;
    // The writer's own copy of the loaded list is made before the timing starts.
    if (!model.waitForSaves(600000))
        state.SkipWithError("the writer did not settle");
    const BlogPost post = newPost();
    for (auto _ : state)
        model.addPost(post);
    // After the loop, outside the timing.
    if (!model.waitForSaves(600000) || !model.storageError().isEmpty())
        state.SkipWithError("save failed");
}

void BM_UpdatePost(benchmark::State &state)
{
    BenchmarkHome home(static_cast<int>(state.range(0)));
    BlogViewModel model;
    BlogPost post = model.posts().at(model.posts().size() / 2);
    // As for an addition: the writer's copy of the list first, untimed.
    post.title += QLatin1Char('!');
    model.updatePost(post);
    if (!model.waitForSaves(600000))
        state.SkipWithError("the writer did not settle");
    for (auto _ : state) {
        post.title += QLatin1Char('!');
        model.updatePost(post);
        if (!model.waitForSaves()) {
            state.SkipWithError("save did not end");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_EncodePosts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePosts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPosts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPostsInFreshProcess)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFileWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPostWithoutWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPost)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePost)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPostUiThread)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], kLoadOnceFlag) == 0)
        return loadPostsOnce();
    return runWithBaselineRatios(argc, argv,
        {
            { "BM_AddPost/10000/real_time", "BM_SaveFileWrite/10000", 1.4 },
            // The part of an addition left on the window's thread.
            { "BM_AddPostUiThread/10000", "BM_AddPost/10000/real_time" },
            { "BM_LoadPosts/10000", "BM_SimdjsonParse/10000", 4.0 },
            { "BM_LoadPosts/100000", "BM_SimdjsonParse/100000" },
            { "BM_EncodePosts/100000", "BM_EncodePosts/10000", 11.0 },
            { "BM_LoadPosts/100000", "BM_LoadPosts/10000" },
            { "BM_LoadPostsInFreshProcess/100000/manual_time", "BM_LoadPostsInFreshProcess/10000/manual_time",
                11.0 },
            { "BM_AddPostWithoutWrite/100000", "BM_AddPostWithoutWrite/10000", 11.0 },
        });
}
