#pragma once

#include "platform/FileIdentity.h"
#include "platform/FileSink.h"
#include "platform/Outcome.h"
#include "platform/SafeFileRead.h"

#include <QByteArray>
#include <QMetaType>
#include <QMutex>
#include <QString>

/// One of the blog's files in the Documents folder, with what this run has learnt about it.
///
/// A file that was there at start but could not be read is never written over during the run;
/// one that could be read but not decoded is set aside under a new name first, so the user's
/// data can still be recovered. So is a version that another program wrote since Tolvo last read
/// or wrote the file: nothing anyone wrote is replaced unseen.
///
/// Reading happens on the window's thread, writing on the writer's; the two may overlap.
class StoredDocument
{
public:
    explicit StoredDocument(QString fileName);

    [[nodiscard]] const QString &fileName() const { return m_fileName; }
    /// The file's place now: the Documents folder is looked up on every call.
    [[nodiscard]] QString path() const;

    /// The whole file, read with the checks of readFileSafely. A file there that cannot be read
    /// blocks writing until a later read succeeds.
    [[nodiscard]] FileContents read();
    /// Takes `contents`, read from path() by other means, as read() would have returned them.
    void adoptRead(const FileContents &contents);
    /// Moves an undecodable file out of the way under a name that clobbers nothing; through a link,
    /// the file it leads to, which later saves keep writing through the link.
    void setAside();
    /// Where setAside() put the file; empty when it did not.
    [[nodiscard]] QString setAsidePath() const;

    /// Takes `identity`, read by other means, as the version Tolvo knows.
    void adopt(const FileIdentity &identity);
    /// Whether the file on disk is still the version Tolvo last read or wrote (absent counts).
    [[nodiscard]] bool unchangedSinceKnown() const;

    struct WriteReport
    {
        Outcome outcome;
        QString keptAside; // where another program's version was moved first; empty when none was
    };

    /// Replaces the file atomically, creating the Documents folder when needed. A version on disk
    /// that Tolvo did not write or read is first moved aside as `<name>.changed-<time>`. Bytes over
    /// kFileSizeLimit, which readFileSafely would refuse, fail the write and leave the file as it was.
    [[nodiscard]] WriteReport write(const FileProducer &produce);
    [[nodiscard]] WriteReport write(const QByteArray &bytes);

private:
    /// Renames the file at `here` to `<here>.<kind>-<time>`, never over an existing file.
    [[nodiscard]] static QString moveAside(const QString &here, const QString &kind);

    const QString m_fileName;
    mutable QMutex m_mutex;
    QString m_setAsidePath;
    FileIdentity m_known; // the version last read or written
    bool m_writeBlocked = false;
};

Q_DECLARE_METATYPE(StoredDocument::WriteReport)
