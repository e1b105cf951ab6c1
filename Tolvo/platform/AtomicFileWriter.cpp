#include "AtomicFileWriter.h"

#include "FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kTemporaryInfix = QStringLiteral(".tolvo-save-");
constexpr int kRandomLength = 6;

QString randomSuffix()
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(kRandomLength, Qt::Uninitialized);
    for (QChar &c : suffix)
        c = QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))]);
    return suffix;
}

/// Gives the open file the owner and group of the file at `like`, where this process may.
void copyOwner(QFile &file, const QString &like)
{
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(like).constData(), &status) != 0)
        return;
    // Only root may give a file away; anyone may keep their own group. Failing is harmless.
    [[maybe_unused]] const int ignored = ::fchown(file.handle(), status.st_uid, status.st_gid);
#else
    Q_UNUSED(file);
    Q_UNUSED(like);
#endif
}

bool writeAll(QFile &file, QByteArrayView bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

QString fileWrittenThrough(const QString &path)
{
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    return info.absoluteFilePath();
}

Outcome writeFileAtomically(const QString &path, const FileProducer &produce, FileIdentity *written,
    const std::function<Outcome()> &beforeReplace)
{
    if (path.isEmpty())
        return Outcome::failure(QStringLiteral("No file name given"));
    const QString target = fileWrittenThrough(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();

    QFile file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(target + kTemporaryInfix + randomSuffix());
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        if (file.error() != QFileDevice::OpenError || !file.exists())
            return Outcome::failure(file.errorString());
    }
    if (!file.isOpen())
        return Outcome::failure(file.errorString());

    const auto abandon = [&](const QString &reason) {
        file.close();
        file.remove();
        return Outcome::failure(reason);
    };
    const FileSink sink = [&file](QByteArrayView bytes) { return writeAll(file, bytes); };
    if (!produce(sink) || !FileSync::syncFile(file))
        return abandon(file.errorString());
    if (targetInfo.isFile()) {
        file.setPermissions(targetInfo.permissions());
        copyOwner(file, target);
    }
    const FileIdentity identity = identifyFile(file.fileName());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return abandon(file.errorString());
    if (beforeReplace) {
        const Outcome allowed = beforeReplace();
        if (!allowed.ok())
            return abandon(allowed.error);
    }

    std::error_code error;
    std::filesystem::rename(
        QFile::encodeName(file.fileName()).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error)
        return abandon(QString::fromStdString(error.message()));
    FileSync::syncFolder(folder);
    if (written)
        *written = identity;
    return Outcome::success();
}

Outcome writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    return writeFileAtomically(path, [bytes](const FileSink &sink) { return sink(bytes); });
}

bool isInterruptedWrite(const QString &entry, const QString &fileName)
{
    const qsizetype prefix = fileName.size() + kTemporaryInfix.size();
    if (entry.size() != prefix + kRandomLength || !entry.startsWith(fileName)
        || QStringView(entry).mid(fileName.size(), kTemporaryInfix.size()) != kTemporaryInfix)
        return false;
    for (const QChar c : QStringView(entry).mid(prefix)) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

int removeInterruptedWrites(const QString &folder, const QStringList &fileNames)
{
    int removed = 0;
    const QDir dir(folder);
    // No symbolic links: a link with such a name is not one of ours, nor what it points to.
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!entry.isFile() || entry.isSymLink())
            continue;
        for (const QString &fileName : fileNames) {
            if (isInterruptedWrite(entry.fileName(), fileName) && QFile::remove(entry.absoluteFilePath())) {
                ++removed;
                break;
            }
        }
    }
    return removed;
}
