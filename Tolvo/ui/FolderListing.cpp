#include "FolderListing.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <vector>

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
        return entry.info.fileName();
    case FileUrlRole:
        return QUrl::fromLocalFile(entry.path);
    case FileIsDirRole:
        return entry.isDir;
    // Read from the disk only for the rows a view shows, and then kept.
    case FileSizeRole:
        return entry.isDir ? 0 : entry.info.size();
    case FileModifiedRole:
        return entry.info.lastModified();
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
    const QFileInfoList found
        = QDir(folderPath)
              .entryInfoList(globs, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);

    // Sorted once by key rather than by a comparison of names at every step: a folder of many
    // thousand files is listed at once. Numbers in names go by their value, "2" before "10". In
    // the C locale Qt compares code units, numbers and case included: there, English's order.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    struct Keyed
    {
        QCollatorSortKey key;
        qsizetype at;
        bool isDir;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(found.size());
    for (qsizetype at = 0; at < found.size(); ++at)
        keyed.push_back({ collator.sortKey(found.at(at).fileName()), at, found.at(at).isDir() });
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.isDir != b.isDir)
            return a.isDir;
        if (const int order = a.key.compare(b.key); order != 0)
            return order < 0;
        // Names that differ only in case keep one order.
        return found.at(a.at).fileName() < found.at(b.at).fileName();
    });

    QList<Entry> entries;
    entries.reserve(found.size());
    for (const Keyed &k : keyed) {
        const QFileInfo &info = found.at(k.at);
        entries.append({ info, info.absoluteFilePath(), k.isDir });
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
    if (!url.isLocalFile())
        return -1;
    const QString path = QDir::cleanPath(url.toLocalFile());
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).path == path)
            return int(row);
    }
    return -1;
}

int FolderListing::rowStartingWith(const QString &prefix, int from) const
{
    const qsizetype rows = m_entries.size();
    for (qsizetype step = 0; step < rows; ++step) {
        const qsizetype row = (qMax(from, 0) + step) % rows;
        if (m_entries.at(row).info.fileName().startsWith(prefix, Qt::CaseInsensitive))
            return int(row);
    }
    return -1;
}
