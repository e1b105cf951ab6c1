#pragma once

#include <QString>
#include <QUrl>

/// Where Tolvo's files live on this desktop.
namespace FileLocations {

/// The user's Documents folder (XDG_DOCUMENTS_DIR, else ~/Documents). It may not exist yet.
[[nodiscard]] QString documentsDirectory();
/// The user's Desktop folder.
[[nodiscard]] QString desktopDirectory();
/// "feed.xml" on the Desktop, or in the Documents folder when there is no Desktop folder: the
/// path the export prompt offers.
[[nodiscard]] QString defaultExportPath();
/// The URL with the host "localhost" dropped: file://localhost/… is this computer's file:///….
[[nodiscard]] QUrl withoutLocalHost(QUrl url);
/// The absolute path a typed path means: white space around it dropped, "~" and "~/…" in the
/// home folder, a file:// URL (file://localhost/… too) as its local file, anything else not
/// absolute taken from the home folder (never from wherever the app was started), "." and ".."
/// resolved.
[[nodiscard]] QString absolutePathFromTyped(const QString &typed);

/// A typed path as absolutePathFromTyped() reads it, and whether it was typed ending in a slash,
/// "." or "..", which say a folder is meant whatever is there: "~/Desktop/blog/" is no file.
struct TypedPath
{
    QString path;
    bool folderMeant = false;
};
[[nodiscard]] TypedPath pathFromTyped(const QString &typed);
/// Where a path leads once links and "." or ".." are followed, also where it does not exist yet:
/// the deepest folder above it that exists is resolved and the rest appended.
[[nodiscard]] QString resolvedPath(const QString &path);
/// The path itself when it is a folder, else the nearest folder above it that exists (at worst
/// the root).
[[nodiscard]] QString nearestFolder(QString path);

} // namespace FileLocations
