#include "FileChooser.h"

#include "DateTimeText.h"
#include "platform/FileLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStyleHints>

#include <algorithm>

FileChooser::FileChooser(QObject *parent)
    : QObject(parent)
    , m_folder(QUrl::fromLocalFile(QDir::homePath()))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileChooser::listAgain);
}

void FileChooser::setNameFilter(const QString &nameFilter)
{
    if (m_nameFilter == nameFilter)
        return;
    m_nameFilter = nameFilter;
    m_listing.read(m_folder.toLocalFile(), nameGlobs());
    Q_EMIT nameFilterChanged();
}

QStringList FileChooser::nameGlobs() const
{
    // The patterns sit in the last parentheses; a filter without them is patterns alone.
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = inParentheses.match(m_nameFilter);
    const QString patterns = match.hasMatch() ? match.captured(1) : m_nameFilter;
    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    const QStringList globs = patterns.split(separators, Qt::SkipEmptyParts);
    return globs.isEmpty() ? QStringList { QStringLiteral("*") } : globs;
}

QString FileChooser::location() const
{
    return QDir::toNativeSeparators(m_folder.toLocalFile());
}

bool FileChooser::canGoUp() const
{
    return !QDir(m_folder.toLocalFile()).isRoot();
}

void FileChooser::openFolder(const QUrl &folder)
{
    if (!folder.isLocalFile())
        return;
    const QString path = folder.toLocalFile();
    if (QFileInfo(path).isDir()) {
        show(path, {});
        return;
    }
    // Inside a folder that may not be entered, nothing can be seen to be a folder: said, not
    // passed over as gone.
    const QString holder = QFileInfo(path).absolutePath();
    if (const QString refusal = refusalOf(holder); QFileInfo(holder).isDir() && !refusal.isEmpty())
        setError(refusal);
}

void FileChooser::goUp()
{
    const QUrl left = m_folder;
    QDir up(left.toLocalFile());
    if (up.cdUp())
        show(up.path(), left);
}

void FileChooser::setWatching(bool watching)
{
    if (m_watching == watching)
        return;
    m_watching = watching;
    watch();
    Q_EMIT watchingChanged();
}

void FileChooser::select(const QUrl &url, bool isFolder)
{
    m_current = url;
    const QUrl file = isFolder ? QUrl() : url;
    if (m_selectedFile == file)
        return;
    m_selectedFile = file;
    Q_EMIT selectedFileChanged();
}

int FileChooser::rowToMakeCurrent() const
{
    for (const QUrl &entry : { m_keptCurrent, m_folderLeft }) {
        if (const int row = m_listing.rowOf(entry); !entry.isEmpty() && row >= 0)
            return row;
    }
    return m_listing.count() > 0 ? 0 : -1;
}

void FileChooser::present()
{
    select({}, true);
    setError({});
    show(FileLocations::nearestFolder(m_folder.toLocalFile()), {});
}

void FileChooser::activate(const QUrl &url, bool isFolder)
{
    if (isFolder) {
        openFolder(url);
        return;
    }
    select(url, false);
    choose();
}

void FileChooser::click(const QUrl &url, bool isFolder)
{
    if (mouseJustOpenedAFolder())
        return;
    if (!isFolder) {
        select(url, false);
        return;
    }
    openFolder(url);
    m_sinceMouseOpened.start();
}

void FileChooser::doubleClick(const QUrl &url, bool isFolder)
{
    if (mouseJustOpenedAFolder())
        return;
    activate(url, isFolder);
    if (isFolder)
        m_sinceMouseOpened.start();
}

bool FileChooser::spellingGoesOn() const
{
    // As long as a list's own type-ahead waits for the next key.
    constexpr qint64 kPause = 1000;
    return !m_typed.isEmpty() && m_sinceTyped.isValid() && m_sinceTyped.elapsed() < kPause;
}

int FileChooser::rowForTyped(const QString &text, int currentRow)
{
    const bool goingOn = spellingGoesOn();
    m_sinceTyped.start();
    m_typed = goingOn ? m_typed + text : text;
    // "bb" looks for the second name starting with b, not for one starting with "bb".
    const bool oneLetterAgain = m_typed.size() > 1 && m_typed.count(m_typed.front()) == m_typed.size();
    if (oneLetterAgain)
        return m_listing.rowStartingWith(m_typed.left(1), currentRow + 1);
    return m_listing.rowStartingWith(m_typed, goingOn ? currentRow : currentRow + 1);
}

bool FileChooser::spellsAName(const QString &text) const
{
    // "my n" reaches "my notes.rss"; a space typed first is left to the row.
    const bool spaceSpells = spellingGoesOn();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [spaceSpells](QChar c) {
        return c.isPrint() && (spaceSpells || !c.isSpace());
    });
}

void FileChooser::choose()
{
    if (!m_selectedFile.isEmpty())
        Q_EMIT chosen(m_selectedFile);
}

void FileChooser::openTyped(const QString &typed)
{
    QString path = typed.trimmed();
    if (path.isEmpty())
        return;
    // "~" and "~/…" are the home folder; "~backup.xml" is a name in the folder shown.
    const bool fromHome = path == u"~" || path.startsWith(QLatin1String("~/"))
        || path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (!fromHome && QDir::isRelativePath(path))
        path = QDir(m_folder.toLocalFile()).filePath(path);
    const FileLocations::TypedPath read = FileLocations::pathFromTyped(path);
    path = read.path;

    const QFileInfo info(path);
    if (info.isDir()) {
        show(path, {});
    } else if (info.exists() && read.folderMeant) {
        setError(tr("%1 is not a folder.").arg(QDir::toNativeSeparators(path)));
    } else if (info.exists()) {
        setError({});
        select(QUrl::fromLocalFile(path), false);
        choose();
    } else {
        setError(tr("There is no file or folder %1.").arg(QDir::toNativeSeparators(path)));
    }
}

QString FileChooser::details(bool isFolder, qint64 size, const QDateTime &modified) const
{
    if (isFolder)
        return tr("Folder");
    const QLocale locale;
    //: A file's size, then when it last changed.
    return tr("%1, %2").arg(locale.formattedDataSize(size, 1, QLocale::DataSizeSIFormat),
        DateTimeText::formatDateTime(modified, locale));
}

QString FileChooser::description(bool isFolder, qint64 size, const QDateTime &modified) const
{
    if (isFolder)
        return details(true, size, modified);
    //: What a screen reader says of a file after its name: its size and when it last changed.
    return tr("File, %1").arg(details(false, size, modified));
}

QString FileChooser::refusalOf(const QString &folderPath) const
{
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folderPath));
    if (!QDir(folderPath).isReadable())
        return tr("You may not read the folder %1.").arg(shown);
    if (!QFileInfo(folderPath).isExecutable())
        return tr("You may not open the folder %1.").arg(shown);
    return {};
}

void FileChooser::show(const QString &folderPath, const QUrl &left)
{
    // A folder that may not be read would list as empty, one that may not be entered would list
    // names that open nothing: said, and the list stays where it is.
    const QString refusal = refusalOf(folderPath);
    if (!refusal.isEmpty() && !m_folder.isEmpty() && refusalOf(m_folder.toLocalFile()).isEmpty()) {
        setError(refusal);
        return;
    }
    const QUrl folder = QUrl::fromLocalFile(QDir::cleanPath(folderPath));
    const bool moved = m_folder != folder || m_folderLeft != left;
    m_folder = folder;
    m_folderLeft = left;
    select({}, true);
    setError(refusal);
    m_listing.read(folder.toLocalFile(), nameGlobs());
    if (!moved)
        return;
    watch();
    Q_EMIT folderChanged();
}

void FileChooser::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void FileChooser::watch()
{
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    if (m_watching)
        m_watcher.addPath(m_folder.toLocalFile());
}

void FileChooser::listAgain()
{
    // A folder removed while shown gives way to the nearest one above it that is left.
    if (!QFileInfo(m_folder.toLocalFile()).isDir()) {
        show(FileLocations::nearestFolder(m_folder.toLocalFile()), {});
        return;
    }
    // The list's own reset moves its current row before this listing is done; what it was stays.
    m_keptCurrent = m_current;
    m_listing.read(m_folder.toLocalFile(), nameGlobs());
    m_keptCurrent.clear();
}

bool FileChooser::mouseJustOpenedAFolder() const
{
    return m_sinceMouseOpened.isValid()
        && m_sinceMouseOpened.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}
