#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Where Tolvo's files live on this desktop.
namespace FileLocations {

/// The user's Documents folder (XDG_DOCUMENTS_DIR, else ~/Documents). It may not exist yet.
[[nodiscard]] QString documentsDirectory();
/// The user's Desktop folder.
[[nodiscard]] QString desktopDirectory();
/// "feed.xml" on the Desktop, or in the Documents folder when there is no Desktop folder: the
/// path the export prompt offers.
[[nodiscard]] QString defaultExportPath();
/// The absolute path a typed path means: white space around it dropped, "~" and "~/…" in the
/// home folder, a file:// URL as its local file, anything else not absolute taken from the home
/// folder (never from wherever the app was started), "." and ".." resolved.
[[nodiscard]] QString absolutePathFromTyped(const QString &typed);

} // namespace FileLocations

/// The same locations for QML.
class FileLocationsProvider : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FileLocations)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] QString defaultExportPath() const { return FileLocations::defaultExportPath(); }
    Q_INVOKABLE [[nodiscard]] QString documentsDirectory() const
    {
        return FileLocations::documentsDirectory();
    }
};
