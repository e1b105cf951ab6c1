#include "model/BlogViewModel.h"
#include "model/SingleInstance.h"
#include "platform/FileLocations.h"
#include "ui/TolvoImportPath.h"
#include "ui/Translations.h"
#include "ui/UnattendedEnd.h"
#include "ui/WindowActivation.h"
#include "ui/WindowLook.h"
#include "ui/WindowSystemWarmUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#endif

Q_IMPORT_QML_PLUGIN(TolvoPlugin)

namespace {

// Without a display Qt aborts in its platform plugin; say so plainly instead.
bool displayAvailable()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Qt keeps the settings of an app that names no organisation in a folder "Unknown Organization",
// as Tolvo's were until it named one; they move once to Tolvo's own folder.
void moveSettingsFromUnknownOrganization()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString before = config + QStringLiteral("/Unknown Organization/Tolvo.conf");
    const QString now = config + QStringLiteral("/Tolvo/Tolvo.conf");
    if (QFileInfo::exists(before) && !QFileInfo::exists(now) && QDir().mkpath(QFileInfo(now).path()))
        QFile::rename(before, now);
}

#ifdef Q_OS_UNIX
int signalSockets[2] = { -1, -1 };

void tellEventLoop(int)
{
    const char signalled = 1;
    // Full, it already holds one to read; never blocks.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &signalled, 1);
}

// A logout, systemctl --user stop or kill ends Tolvo as closing its window does: after the last
// save. Caught from the start, so that one sent while the window is built waits for it.
void catchEndingSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    ::fcntl(signalSockets[1], F_SETFL, ::fcntl(signalSockets[1], F_GETFL) | O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = tellEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
}

void closeOnSignals(QQmlApplicationEngine &engine)
{
    if (signalSockets[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, &engine);
    QObject::connect(notifier, &QSocketNotifier::activated, &engine, [&engine, notifier] {
        char signalled = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalSockets[0], &signalled, 1);
        // The first one ends Tolvo; later ones change nothing.
        notifier->setEnabled(false);
        endUnattended(engine.rootObjects().isEmpty() ? nullptr : engine.rootObjects().constFirst());
    });
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs(
            "Tolvo needs a graphical desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
        return 1;
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tolvo"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tolvo"));
    moveSettingsFromUnknownOrganization();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tolvo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tolvo.Tolvo"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Tolvo/rss-logo.svg")));
    useWindowLook();
    // The catalogues lie in the data folder beside the binary's, installed or in the build tree.
    installTranslations(QLocale::system(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TOLVO_TRANSLATIONS_FROM_BINARY));

#ifdef Q_OS_UNIX
    catchEndingSignals();
#endif
    SingleInstance instance(FileLocations::documentsDirectory());
    switch (instance.claim()) {
    case SingleInstance::Claim::Activated:
        std::fputs("Tolvo is already open for this Documents folder; its window was brought to the front.\n",
            stdout);
        return 0;
    case SingleInstance::Claim::Failed:
        std::fputs("Tolvo could not tell whether it is already open for this Documents folder.\n", stderr);
        break;
    case SingleInstance::Claim::Running:
        break;
    }
    // Only the instance that opens the window reads the blog and readies the window system, while
    // the engine starts.
    BlogViewModel::readPostsAhead();
    const std::vector<std::jthread> warming = warmUpWindowSystem();

    QQmlApplicationEngine engine;
    addTolvoImportPath(engine);
    QObject::connect(&instance, &SingleInstance::activationRequested, &engine, [&engine] {
        for (QObject *root : engine.rootObjects()) {
            if (auto *window = qobject_cast<QQuickWindow *>(root))
                bringWindowForward(window);
        }
    });
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
#ifdef Q_OS_UNIX
    closeOnSignals(engine);
#endif
    engine.load(QUrl(QStringLiteral("qrc:/Tolvo/ui/TolvoWindow.qml")));
    return QGuiApplication::exec();
}
