#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

/// One Tolvo per Documents folder: two would each save their own list over the other's.
///
/// The first start listens on a local socket named after the user and the folder, in the user's
/// runtime folder; a later start finds it, asks it to bring its window to the front and ends. A
/// socket left by a Tolvo that crashed answers no one, and is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &documentsFolder, QObject *parent = nullptr);

    /// The socket for this user and folder (its canonical path when it exists): its full path, or on
    /// Windows the pipe's name; empty when there is no runtime folder to put it in.
    [[nodiscard]] const QString &serverName() const { return m_name; }

    enum class Claim {
        Running, // this process is the one for the folder
        Activated, // another one is, and brought its window to the front
        Failed, // neither could be settled: this process runs, unguarded
    };
    /// Settles which process runs; call once, before loading the window.
    [[nodiscard]] Claim claim();

Q_SIGNALS:
    /// A later start asked for the window; the reply is sent once the handlers have run.
    void activationRequested();

private:
    void answer();

    QString m_name;
    QString m_lockFile;
    QLocalServer m_server;
};
