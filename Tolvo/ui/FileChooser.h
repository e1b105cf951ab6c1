#pragma once

#include "FolderListing.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// The state and rules of Tolvo's file chooser sheet: the folder shown (home at first, then the one
/// last browsed), which of its files match, the file selected, and what a typed path means. The
/// sheet shows what this says.
class FileChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// A filter as dialogs name them: "RSS feeds (*.rss *.xml)".
    Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter NOTIFY nameFilterChanged)
    /// The folder's folders and matching files, read again at each opening.
    Q_PROPERTY(FolderListing *listing READ listing CONSTANT)
    Q_PROPERTY(QUrl folder READ folder WRITE openFolder NOTIFY folderChanged)
    /// The folder's path as the location bar shows it.
    Q_PROPERTY(QString location READ location NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    /// While watching, a change in the folder shown lists it again.
    Q_PROPERTY(bool watching READ watching WRITE setWatching NOTIFY watchingChanged)
    /// The file Open would choose; empty while none is selected.
    Q_PROPERTY(QUrl selectedFile READ selectedFile NOTIFY selectedFileChanged)
    /// Why the path last typed leads nowhere; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit FileChooser(QObject *parent = nullptr);

    [[nodiscard]] QString nameFilter() const { return m_nameFilter; }
    void setNameFilter(const QString &nameFilter);
    /// The filter's patterns, for the folder's listing; folders are listed whatever they are named.
    [[nodiscard]] QStringList nameGlobs() const;
    [[nodiscard]] FolderListing *listing() { return &m_listing; }
    [[nodiscard]] QUrl folder() const { return m_folder; }
    [[nodiscard]] QString location() const;
    [[nodiscard]] bool canGoUp() const;
    [[nodiscard]] bool watching() const { return m_watching; }
    void setWatching(bool watching);
    [[nodiscard]] QUrl selectedFile() const { return m_selectedFile; }
    [[nodiscard]] QString error() const { return m_error; }

    /// Shows this folder; one that is not there (any more) leaves the listing where it is. One
    /// that may not be read or entered, or is inside one that may not be entered, sets error.
    Q_INVOKABLE void openFolder(const QUrl &folder);
    /// Shows the folder holding this one.
    Q_INVOKABLE void goUp();
    /// Makes this row the current one: a file is what Open would choose; a folder, or no row at
    /// all, selects no file.
    Q_INVOKABLE void select(const QUrl &url, bool isFolder);
    /// The row to make current once the folder is listed: after a change in the folder, the one
    /// current before it; after going up, the folder left; else the first. -1 for an empty folder.
    Q_INVOKABLE [[nodiscard]] int rowToMakeCurrent() const;
    /// Readies another opening: nothing selected or typed wrong, the folder listed as it is now,
    /// and when the folder last shown has gone, the nearest one holding it that is still there.
    Q_INVOKABLE void present();
    /// What a row does when it is activated (Return, a double click, a screen reader's press): a
    /// folder opens, a file is chosen.
    Q_INVOKABLE void activate(const QUrl &url, bool isFolder);
    /// What a click on a row does: a folder opens, a file is selected.
    Q_INVOKABLE void click(const QUrl &url, bool isFolder);
    /// What a double click on a row does: it is activated. A double click on a folder opens it at
    /// its first click; the second lands on the new listing and counts for nothing.
    Q_INVOKABLE void doubleClick(const QUrl &url, bool isFolder);
    /// The row that typing this text on the list goes to: letters typed in quick succession spell
    /// the start of a name, from the current row on; a single letter typed again moves on to the
    /// next name starting with it. -1 when no name starts so.
    Q_INVOKABLE [[nodiscard]] int rowForTyped(const QString &text, int currentRow);
    /// Whether a key's text spells a name for rowForTyped(): printable, not a control key's (Escape,
    /// Backspace), and a space only while a name is being spelt (else it presses the row).
    Q_INVOKABLE [[nodiscard]] bool spellsAName(const QString &text) const;
    /// Chooses the selected file, if there is one.
    Q_INVOKABLE void choose();
    /// A path typed into the location bar: "~" is home, a relative one is taken from the folder
    /// shown, a file:// URL is its file. A folder opens, a file is chosen (unless typed as a folder,
    /// "feed.xml/"); anything else sets error.
    Q_INVOKABLE void openTyped(const QString &typed);
    /// What a row shows beside the name: "Folder", or a file's size and when it last changed.
    Q_INVOKABLE [[nodiscard]] QString details(bool isFolder, qint64 size, const QDateTime &modified) const;
    /// What a screen reader says of a row after its name: "Folder", or "File, " and its details.
    Q_INVOKABLE [[nodiscard]] QString description(
        bool isFolder, qint64 size, const QDateTime &modified) const;

Q_SIGNALS:
    void nameFilterChanged();
    void folderChanged();
    void selectedFileChanged();
    void errorChanged();
    void watchingChanged();
    /// The user chose this file.
    void chosen(const QUrl &file);

private:
    void show(const QString &folderPath, const QUrl &left);
    /// Why this folder may not be shown: it may not be read, or not entered. Empty when it may.
    [[nodiscard]] QString refusalOf(const QString &folderPath) const;
    void setError(const QString &error);
    void watch();
    void listAgain();
    [[nodiscard]] bool mouseJustOpenedAFolder() const;
    /// Whether a key typed now goes on with the name typed on the list so far.
    [[nodiscard]] bool spellingGoesOn() const;

    QString m_nameFilter;
    FolderListing m_listing;
    QUrl m_folder;
    QUrl m_folderLeft;
    QUrl m_selectedFile;
    // The current row's entry, and while the folder is listed again, the one to keep current.
    QUrl m_current;
    QUrl m_keptCurrent;
    QString m_error;
    // What was typed on the list in quick succession, and since when it was.
    QString m_typed;
    QElapsedTimer m_sinceTyped;
    // Since the mouse last opened a folder.
    QElapsedTimer m_sinceMouseOpened;
    bool m_watching = false;
    QFileSystemWatcher m_watcher;
};
