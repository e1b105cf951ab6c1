// Start-up to the main window's first frame, with an empty blog, 10,000 and 100,000 posts, against
// a bare Qt Quick Controls window (Fusion, one Label and one Button) measured in the same run.
//
// Every measurement runs in a fresh process, timed from its main() to the first frame swapped, so
// no run profits from another's warm caches. Needs a display:
//     xvfb-run -a -s "-screen 0 1280x900x24" tolvo_startup_bench [runs] [--huge]
// --huge adds a blog of three posts whose descriptions are 100 MB each.
#include "SampleBlog.h"

#include "model/BlogViewModel.h"
#include "records/BlogJson.h"
#include "ui/TolvoImportPath.h"
#include "ui/WindowLook.h"
#include "ui/WindowSystemWarmUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TolvoPlugin)

namespace {

// What every Qt Quick Controls window pays: the floor the app's start-up is measured against.
constexpr char kBareWindow[] = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 1000
    height: 760
    visible: true
    Column {
        Label { text: "Tolvo" }
        Button { text: "New Post" }
    }
}
)";

int runWindow(int argc, char *argv[], const QElapsedTimer &sinceMain, bool bare)
{
    QGuiApplication app(argc, argv);
    // As main() does, once it knows it opens the window; the bare window is a plain one.
    std::vector<std::jthread> warming;
    if (bare) {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
    } else {
        useWindowLook();
        BlogViewModel::readPostsAhead();
        warming = warmUpWindowSystem();
    }
    QQmlApplicationEngine engine;
    addTolvoImportPath(engine);
    if (bare)
        engine.loadData(kBareWindow);
    else
        engine.load(QUrl(QStringLiteral("qrc:/Tolvo/ui/TolvoWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // Single-shot: more frames may come before the loop ends.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            std::printf("%lld\n", static_cast<long long>(sinceMain.nsecsElapsed() / 1000));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}

// The first-frame time, in microseconds, of one child process, or -1.
qint64 measureOnce(const QString &program, const QString &home, bool bare)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    child.setProcessEnvironment(environment);
    child.start(program, { bare ? QStringLiteral("--bare") : QStringLiteral("--window") });
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const qint64 micros = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? micros : -1;
}

QList<BlogPost> hugeDescriptions()
{
    QList<BlogPost> posts = sampleBlog(3);
    for (BlogPost &post : posts)
        post.description = post.description.repeated(100'000'000 / post.description.size());
    return posts;
}

bool writeBlog(const QString &home, const QList<BlogPost> &posts)
{
    const QString documents = home + QStringLiteral("/Documents");
    QDir().mkpath(documents);
    if (posts.isEmpty())
        return true;
    QFile file(documents + u'/' + BlogViewModel::kPostsFileName);
    const auto json = encodePosts(posts);
    return json && file.open(QIODevice::WriteOnly) && file.write(*json) == json->size();
}

template <typename T> double median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Blog
{
    const char *name;
    bool bare;
    QList<BlogPost> posts;
};

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc > 1 && (qstrcmp(argv[1], "--window") == 0 || qstrcmp(argv[1], "--bare") == 0))
        return runWindow(argc, argv, sinceMain, qstrcmp(argv[1], "--bare") == 0);

    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool huge = arguments.contains(QStringLiteral("--huge"));
    const int runs = !arguments.isEmpty() && arguments[0] != QStringLiteral("--huge")
        ? std::max(1, arguments[0].toInt())
        : 9;
    std::vector<Blog> blogs;
    blogs.push_back({ "bare window", true, {} });
    blogs.push_back({ "no posts", false, {} });
    blogs.push_back({ "10,000 posts", false, sampleBlog(10000) });
    blogs.push_back({ "100,000 posts", false, sampleBlog(100000) });
    if (huge)
        blogs.push_back({ "3 x 100 MB descriptions", false, hugeDescriptions() });
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    QList<QList<qint64>> times(blogs.size());
    for (Blog &blog : blogs) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        if (!homes.back()->isValid() || !writeBlog(homes.back()->path(), blog.posts)) {
            std::fputs("cannot prepare a blog to open\n", stderr);
            return 1;
        }
        blog.posts.clear();
    }
    // Alternate the blogs so that a drift in the machine's load hits all alike.
    measureOnce(QCoreApplication::applicationFilePath(), homes[0]->path(), true);
    for (int run = 0; run < runs; ++run) {
        for (size_t i = 0; i < blogs.size(); ++i) {
            const qint64 micros
                = measureOnce(QCoreApplication::applicationFilePath(), homes[i]->path(), blogs[i].bare);
            if (micros < 0) {
                std::fputs("the window did not show a frame (is there a display?)\n", stderr);
                return 1;
            }
            times[i].append(micros);
        }
    }
    // Each round's times against its own bare window as well: a shared machine's load drifts
    // between rounds more than within one.
    for (size_t i = 0; i < blogs.size(); ++i) {
        QList<double> ratios;
        for (int run = 0; run < runs; ++run)
            ratios.append(double(times[i][run]) / double(times[0][run]));
        std::printf("%-24s median %7.1f ms to the first frame over %d runs, %.2f× the bare window "
                    "(%.2f× in the median round)\n",
            blogs[i].name, median(times[i]) / 1000.0, runs, median(times[i]) / median(times[0]),
            median(ratios));
    }
    return 0;
}
