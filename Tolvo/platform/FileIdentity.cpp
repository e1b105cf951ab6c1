#include "FileIdentity.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX
FileIdentity identityOf(const struct stat &status)
{
    FileIdentity identity;
    identity.size = qint64(status.st_size);
    identity.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.inode = quint64(status.st_ino);
    identity.device = quint64(status.st_dev);
    identity.regular = S_ISREG(status.st_mode);
    return identity;
}
#endif

FileIdentity identifyFile(const QString &path)
{
    FileIdentity identity;
    if (path.isEmpty())
        return identity;
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return identity;
    return identityOf(status);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return identity;
    identity.size = info.size();
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    identity.regular = info.isFile();
#endif
    return identity;
}
