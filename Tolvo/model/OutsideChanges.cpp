#include "OutsideChanges.h"

#include "platform/FileLocations.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Long enough for a program writing in several steps to finish, short enough to feel immediate.
constexpr int kSettleMs = 250;

} // namespace

OutsideChanges::OutsideChanges(QString folder, QStringList fileNames, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_fileNames(std::move(fileNames))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        rearm();
        Q_EMIT changed();
    });
    const auto settle = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, settle);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, settle);
    rearm();
}

void OutsideChanges::rearm()
{
    if (m_folder.isEmpty())
        return;
    QStringList paths;
    // Until the folder exists (a first start; a sync tool may make it), the nearest folder above
    // it that does tells when it appears.
    const QString watchedFolder = FileLocations::nearestFolder(m_folder);
    if (QFileInfo(watchedFolder).isDir())
        paths.append(watchedFolder);
    for (const QString &name : std::as_const(m_fileNames)) {
        const QString path = QDir(m_folder).filePath(name);
        if (QFileInfo(path).isFile())
            paths.append(path);
    }
    // A watch on a file follows the file, not its name: after a rename over it, the one at the
    // name now is another file, so every watch is set anew.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}
