#include "model/BlogViewModel.h"
#include "model/SingleInstance.h"
#include "platform/FileLocations.h"
#include "ui/TolvoImportPath.h"
#include "ui/Translations.h"
#include "ui/WindowActivation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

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
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // The catalogues lie in the data folder beside the binary's, installed or in the build tree.
    installTranslations(QLocale::system(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TOLVO_TRANSLATIONS_FROM_BINARY));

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
    // Only the instance that opens the window reads the blog, and it reads it while the engine starts.
    BlogViewModel::readPostsAhead();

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
    engine.load(QUrl(QStringLiteral("qrc:/Tolvo/ui/TolvoWindow.qml")));
    return QGuiApplication::exec();
}
