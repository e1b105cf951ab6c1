#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// What the file chooser lists of a folder: its folders, then its files that match the patterns,
/// each by name in the user's alphabetical order with numbers by their value; hidden ones left out.
class FolderListing : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each file chooser has its own.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        FileNameRole = Qt::UserRole + 1, // the entry's name, without its folder
        FileUrlRole, // its file:// URL
        FileIsDirRole, // whether it is a folder
        FileSizeRole, // a file's size in bytes
        FileModifiedRole, // when it last changed
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_entries.size()); }

    /// Lists this folder anew, its files matched against these patterns (in any case).
    void read(const QString &folderPath, const QStringList &globs);
    /// The row of this entry; -1 when it is not listed.
    Q_INVOKABLE [[nodiscard]] int rowOf(const QUrl &url) const;
    /// The first row from `from` on, going round past the end, whose name starts with `prefix` in
    /// any case; -1 when none does.
    [[nodiscard]] int rowStartingWith(const QString &prefix, int from) const;

Q_SIGNALS:
    void countChanged();
    /// The folder has been listed anew, and every view of the list has caught up.
    void listed();

private:
    struct Entry
    {
        // Its size and time are read when first asked for.
        QFileInfo info;
        QString path;
        bool isDir = false;
    };

    QList<Entry> m_entries;
};
