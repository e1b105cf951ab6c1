#include "StoredDocument.h"

#include "platform/AtomicFileWriter.h"
#include "platform/FileLocations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

StoredDocument::StoredDocument(QString fileName)
    : m_fileName(std::move(fileName))
{ }

QString StoredDocument::path() const
{
    const QString directory = FileLocations::documentsDirectory();
    return directory.isEmpty() ? QString() : QDir(directory).filePath(m_fileName);
}

FileContents StoredDocument::read()
{
    FileContents contents = readFileSafely(path());
    adoptRead(contents);
    return contents;
}

void StoredDocument::adoptRead(const FileContents &contents)
{
    const QMutexLocker lock(&m_mutex);
    m_writeBlocked = contents.status == FileContents::Status::Unreadable;
    m_known = contents.identity;
}

QString StoredDocument::moveAside(const QString &here, const QString &kind)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = QStringLiteral("%1.%2-%3").arg(here, kind, stamp);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString candidate = attempt == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(attempt);
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        // QFile::rename never replaces an existing file.
        return QFile::rename(here, candidate) ? candidate : QString();
    }
    return {};
}

void StoredDocument::setAside()
{
    // The file a link leads to, as keepOthersVersion does: moving the link would send later saves
    // to a new file in Documents instead of through it.
    const QString aside = moveAside(fileWrittenThrough(path()), QStringLiteral("unreadable"));
    const QMutexLocker lock(&m_mutex);
    m_setAsidePath = aside;
    m_known = {};
    // It could not be moved: keep it safe by never writing over it.
    if (aside.isEmpty())
        m_writeBlocked = true;
}

QString StoredDocument::setAsidePath() const
{
    const QMutexLocker lock(&m_mutex);
    return m_setAsidePath;
}

void StoredDocument::adopt(const FileIdentity &identity)
{
    const QMutexLocker lock(&m_mutex);
    m_known = identity;
    m_writeBlocked = false;
}

bool StoredDocument::unchangedSinceKnown() const
{
    const FileIdentity now = identifyFile(path());
    const QMutexLocker lock(&m_mutex);
    return now == m_known || (!now.exists() && !m_known.exists());
}

StoredDocument::WriteReport StoredDocument::write(const QByteArray &bytes)
{
    return write([&bytes](const FileSink &sink) { return sink(bytes); });
}

StoredDocument::WriteReport StoredDocument::write(const FileProducer &produce)
{
    WriteReport report;
    FileIdentity known;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_writeBlocked) {
            report.outcome = Outcome::failure(QCoreApplication::translate(
                "StoredDocument", "the file could not be read, so it is left as it is"));
            return report;
        }
        known = m_known;
    }
    const QString here = path();
    if (here.isEmpty()) {
        report.outcome = Outcome::failure(
            QCoreApplication::translate("StoredDocument", "no Documents folder is known for this user"));
        return report;
    }

    std::error_code error;
    const std::filesystem::path folder = QFile::encodeName(QFileInfo(here).absolutePath()).toStdString();
    std::filesystem::create_directories(folder, error);
    if (error) {
        report.outcome = Outcome::failure(QString::fromStdString(error.message()));
        return report;
    }

    // Checked as late as possible, once the new bytes are on disk, so the gap for another
    // program's write to slip through is a rename's length.
    const auto keepOthersVersion = [&]() -> Outcome {
        const FileIdentity now = identifyFile(here);
        if (!now.exists() || now == known)
            return Outcome::success();
        // Beside the file a link leads to, which the write replaces: moving the link would leave
        // their version to be overwritten through it.
        report.keptAside = moveAside(fileWrittenThrough(here), QStringLiteral("changed"));
        if (report.keptAside.isEmpty()) {
            return Outcome::failure(QCoreApplication::translate(
                "StoredDocument", "another program changed the file, and it could not be kept aside"));
        }
        return Outcome::success();
    };
    // Counted as the bytes go out, not encoded twice: a file over what readFileSafely takes would
    // make the blog read-only at the next start, so the write stops and the old file stays.
    qint64 size = 0;
    const FileProducer withinReadLimit = [&](const FileSink &sink) {
        return produce([&](QByteArrayView bytes) {
            size += bytes.size();
            return size <= kFileSizeLimit && sink(bytes);
        });
    };
    FileIdentity written;
    report.outcome = writeFileAtomically(here, withinReadLimit, &written, keepOthersVersion);
    if (size > kFileSizeLimit) {
        report.outcome = Outcome::failure(QCoreApplication::translate("StoredDocument",
            "the blog is too large to store (over 1 GiB, more than Tolvo reads); the file is left as it "
            "was"));
    }
    if (report.outcome.ok()) {
        const QMutexLocker lock(&m_mutex);
        m_known = written;
    }
    return report;
}
