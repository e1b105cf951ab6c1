#include "FileLocations.h"

#include <QDir>
#include <QStandardPaths>

namespace FileLocations {

QString documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString desktopDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString defaultExportPath()
{
    return QDir(desktopDirectory()).filePath(QStringLiteral("feed.xml"));
}

} // namespace FileLocations
