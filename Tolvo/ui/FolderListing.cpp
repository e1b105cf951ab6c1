#include "FolderListing.h"

#include <QDir>
#include <QFileInfo>

int FolderListing::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FolderListing::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case FileNameRole:
        return entry.name;
    case FileUrlRole:
        return entry.url;
    case FileIsDirRole:
        return entry.isDir;
    case FileSizeRole:
        return entry.size;
    case FileModifiedRole:
        return entry.modified;
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderListing::roleNames() const
{
    static const QHash<int, QByteArray> names { { FileNameRole, "fileName" }, { FileUrlRole, "fileUrl" },
        { FileIsDirRole, "fileIsDir" }, { FileSizeRole, "fileSize" }, { FileModifiedRole, "fileModified" } };
    return names;
}

void FolderListing::read(const QString &folderPath, const QStringList &globs)
{
    // The patterns pick files only; without QDir::Hidden, names starting with a dot stay out, and
    // without QDir::CaseSensitive the patterns match in any case.
    const QFileInfoList found = QDir(folderPath)
                                    .entryInfoList(globs, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                        QDir::DirsFirst | QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    QList<Entry> entries;
    entries.reserve(found.size());
    for (const QFileInfo &info : found) {
        entries.append({ info.fileName(), QUrl::fromLocalFile(info.absoluteFilePath()), info.isDir(),
            info.isDir() ? 0 : info.size(), info.lastModified() });
    }
    const bool countChanges = entries.size() != m_entries.size();
    // A new folder is a new list: nothing of the old one carries over.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
    Q_EMIT listed();
}

int FolderListing::rowOf(const QUrl &url) const
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).url == url)
            return int(row);
    }
    return -1;
}

int FolderListing::rowStartingWith(const QString &prefix, int from) const
{
    const qsizetype rows = m_entries.size();
    for (qsizetype step = 0; step < rows; ++step) {
        const qsizetype row = (qMax(from, 0) + step) % rows;
        if (m_entries.at(row).name.startsWith(prefix, Qt::CaseInsensitive))
            return int(row);
    }
    return -1;
}
