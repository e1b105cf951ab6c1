#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

/// Tells when files in a folder may have been changed by someone: another program writing them,
/// a sync tool replacing them. It only says "look again"; comparing with what Tolvo itself last
/// read or wrote is the caller's part.
///
/// A file replaced by a rename is a new file to the system's watch, so the watch is set again
/// after every event and whenever rearm() is called (after Tolvo's own saves).
class OutsideChanges : public QObject
{
    Q_OBJECT

public:
    /// Watches the files `fileNames` in `folder`, and the folder itself for files that appear.
    OutsideChanges(QString folder, QStringList fileNames, QObject *parent = nullptr);

    /// Sets the watch again on what exists now.
    void rearm();

Q_SIGNALS:
    /// Something changed; emitted once for a burst of events, after it settled a moment.
    void changed();

private:
    QString m_folder;
    QStringList m_fileNames;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
