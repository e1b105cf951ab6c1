// Start-up to the main window's first frame, with an empty blog and with 10,000 posts.
//
// Every measurement runs in a fresh process, timed from its main() to the first frame swapped, so
// no run profits from another's warm caches. Needs a display:
//     xvfb-run -a -s "-screen 0 1280x900x24" tolvo_startup_bench [runs]
#include "SampleBlog.h"

#include "records/BlogJson.h"
#include "model/BlogViewModel.h"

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

int runWindow(int argc, char *argv[], const QElapsedTimer &sinceMain)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QQmlApplicationEngine engine;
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
qint64 measureOnce(const QString &program, const QString &home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    child.setProcessEnvironment(environment);
    child.start(program, { QStringLiteral("--window") });
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const qint64 micros = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? micros : -1;
}

bool writeBlog(const QString &home, int posts)
{
    const QString documents = home + QStringLiteral("/Documents");
    QDir().mkpath(documents);
    if (posts == 0)
        return true;
    QFile file(documents + u'/' + BlogViewModel::kPostsFileName);
    const auto json = encodePosts(makeSamplePosts(posts));
    return json && file.open(QIODevice::WriteOnly) && file.write(*json) == json->size();
}

double median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv, sinceMain);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    const QList<int> sizes = { 0, 10000 };
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    QList<QList<qint64>> times(sizes.size());
    for (const int size : sizes) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        if (!homes.back()->isValid() || !writeBlog(homes.back()->path(), size)) {
            std::fputs("cannot prepare a blog to open\n", stderr);
            return 1;
        }
    }
    // Alternate the blogs so that a drift in the machine's load hits both alike.
    measureOnce(QCoreApplication::applicationFilePath(), homes[0]->path());
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < sizes.size(); ++i) {
            const qint64 micros = measureOnce(QCoreApplication::applicationFilePath(), homes[i]->path());
            if (micros < 0) {
                std::fputs("the window did not show a frame (is there a display?)\n", stderr);
                return 1;
            }
            times[i].append(micros);
        }
    }
    for (int i = 0; i < sizes.size(); ++i)
        std::printf("%6d posts: median %.1f ms to the first frame over %d runs\n", sizes[i],
            median(times[i]) / 1000.0, runs);
    std::printf("ratio 10,000 posts / none: %.2f\n", median(times[1]) / median(times[0]));
    return 0;
}
