#include "FileLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace FileLocations {

QString documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString desktopDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString defaultExportPath()
{
    const QString desktop = desktopDirectory();
    const QString folder = QFileInfo(desktop).isDir() ? desktop : documentsDirectory();
    return QDir(folder).filePath(QStringLiteral("feed.xml"));
}

QUrl withoutLocalHost(QUrl url)
{
    // QUrl would make its path "//localhost/…".
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost({});
    return url;
}

QString absolutePathFromTyped(const QString &typed)
{
    return pathFromTyped(typed).path;
}

TypedPath pathFromTyped(const QString &typed)
{
    QString path = typed.trimmed();
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url = withoutLocalHost(QUrl(path));
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    const QString home = QDir::homePath();
    if (path == QLatin1String("~"))
        path = home;
    else if (path.startsWith(QLatin1String("~/")))
        path = home + path.mid(1);
    // Cleaning drops the slash, and with it what the path says it names.
    const bool folderMeant = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1String("/."))
        || path.endsWith(QLatin1String("/..")) || path == u"." || path == u"..";
    return { QDir::cleanPath(QDir(home).absoluteFilePath(path)), folderMeant };
}

QString resolvedPath(const QString &path)
{
    QString missing;
    QFileInfo at(QDir::cleanPath(QDir(path).absolutePath()));
    while (!at.exists() && !at.isRoot()) {
        missing.prepend(QLatin1Char('/') + at.fileName());
        at = QFileInfo(at.absolutePath());
    }
    const QString existing = at.canonicalFilePath();
    return QDir::cleanPath((existing.isEmpty() ? at.absoluteFilePath() : existing) + missing);
}

QString nearestFolder(QString path)
{
    while (!QFileInfo(path).isDir() && QFileInfo(path).absolutePath() != path)
        path = QFileInfo(path).absolutePath();
    return path;
}

} // namespace FileLocations
