#include "BaselineRatios.h"
#include "SampleBlog.h"

#include "model/PostFilterModel.h"
#include "model/PostListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

// One search typed and taken back a key at a time: every step is one keystroke's filtering.
const QStringList kKeystrokes = [] {
    const QString typed = QStringLiteral("Zurich cafe");
    QStringList steps;
    for (qsizetype n = 1; n <= typed.size(); ++n)
        steps.append(typed.first(n));
    for (qsizetype n = typed.size() - 1; n >= 0; --n)
        steps.append(typed.first(n));
    return steps;
}();

void setItems(benchmark::State &state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_FilterPosts(benchmark::State &state)
{
    PostListModel list;
    list.reset(sampleBlog(static_cast<int>(state.range(0))));
    PostFilterModel view(list);
    // Focusing the search field folds the texts before the first keystroke.
    view.prepareSearch();
    qsizetype step = 0;
    for (auto _ : state) {
        view.setSearchText(kKeystrokes.at(step));
        step = (step + 1) % kKeystrokes.size();
        benchmark::DoNotOptimize(view.rowCount());
    }
    setItems(state);
}

// The floor: the same searches as bare substring scans over texts folded in advance.
void BM_ScanFoldedTexts(benchmark::State &state)
{
    std::vector<QString> keys;
    for (const BlogPost &post : sampleBlog(static_cast<int>(state.range(0))))
        keys.push_back(foldedForSearch(post.title + u'\n' + post.description + u'\n' + post.permalink));
    qsizetype step = 0;
    for (auto _ : state) {
        const QString query = foldedForSearch(kKeystrokes.at(step));
        step = (step + 1) % kKeystrokes.size();
        int matches = 0;
        for (const QString &key : keys)
            matches += query.isEmpty() || key.contains(query);
        benchmark::DoNotOptimize(matches);
    }
    setItems(state);
}

// Folding every post's texts, as focusing the search field does once.
void BM_PrepareSearch(benchmark::State &state)
{
    PostListModel list;
    list.reset(sampleBlog(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        PostFilterModel view(list);
        state.ResumeTiming();
        view.prepareSearch();
    }
    setItems(state);
}

} // namespace

BENCHMARK(BM_FilterPosts)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFoldedTexts)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareSearch)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The chosen order is read from the settings: a home of its own keeps the user's out of it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config").toLocal8Bit());
    return runWithBaselineRatios(argc, argv, { { "BM_FilterPosts/10000", "BM_ScanFoldedTexts/10000", 0 } });
}
