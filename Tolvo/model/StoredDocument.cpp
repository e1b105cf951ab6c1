#include "StoredDocument.h"

#include "platform/AtomicFileWriter.h"
#include "platform/FileLocations.h"
#include "platform/WholeFileReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

StoredDocument::StoredDocument(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString StoredDocument::path() const
{
    const QString directory = FileLocations::documentsDirectory();
    return directory.isEmpty() ? QString() : QDir(directory).filePath(m_fileName);
}

std::optional<QByteArray> StoredDocument::read(qsizetype padding)
{
    const QString here = path();
    if (here.isEmpty())
        return std::nullopt;
    FileContents contents = readWholeFile(here, padding);
    switch (contents.status) {
    case FileContents::Status::Read:
        return std::move(contents.bytes);
    case FileContents::Status::Unreadable:
        m_writeBlocked = true;
        return std::nullopt;
    case FileContents::Status::Missing:
        return std::nullopt;
    }
    return std::nullopt;
}

void StoredDocument::setAside()
{
    const QString here = path();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = QStringLiteral("%1.unreadable-%2").arg(here, stamp);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString candidate = attempt == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(attempt);
        if (QFileInfo::exists(candidate))
            continue;
        // QFile::rename never replaces an existing file.
        if (QFile::rename(here, candidate)) {
            m_setAsidePath = candidate;
            return;
        }
        break;
    }
    // It could not be moved: keep it safe by never writing over it.
    m_writeBlocked = true;
}

std::optional<QString> StoredDocument::write(const QByteArray &bytes) const
{
    return write(std::span<const QByteArray>(&bytes, 1));
}

std::optional<QString> StoredDocument::write(std::span<const QByteArray> parts) const
{
    if (m_writeBlocked) {
        return QCoreApplication::translate("StoredDocument",
                                           "the file could not be read at start, so it is left as it is");
    }
    const QString here = path();
    if (here.isEmpty())
        return QCoreApplication::translate("StoredDocument", "no Documents folder is known for this user");

    std::error_code error;
    const std::filesystem::path folder = QFileInfo(here).absolutePath().toStdString();
    std::filesystem::create_directories(folder, error);
    if (error)
        return QString::fromStdString(error.message());
    return writeFileAtomically(here, parts);
}
