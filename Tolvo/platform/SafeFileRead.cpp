#include "SafeFileRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kTries = 3;
constexpr int kPauseBetweenTriesMs = 50;

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

FileContents refused(const QString &reason)
{
    FileContents contents;
    contents.status = FileContents::Status::Unreadable;
    contents.error = reason;
    return contents;
}

QString tooLarge(const QString &name, qint64 size)
{
    return QCoreApplication::translate("SafeFileRead", "%1 is too large (%2 GB; the limit is 1 GiB)")
        .arg(name, QString::number(double(size) / 1e9, 'f', 1));
}

enum class Attempt { Done, Changed };

#ifdef Q_OS_UNIX

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

Attempt readOnce(const QString &path, FileContents &contents)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray native = QFile::encodeName(path);
    // The type first, from the name alone: opening a FIFO or some devices could wait or act.
    struct stat before
    {
    };
    if (::stat(native.constData(), &before) != 0) {
        const int error = errno;
        contents = refused(systemReason(error));
        if (error == ENOENT || error == ENOTDIR)
            contents.status = FileContents::Status::Missing;
        return Attempt::Done;
    }
    if (!S_ISREG(before.st_mode)) {
        contents = refused(QCoreApplication::translate("SafeFileRead", "%1 is not a regular file").arg(name));
        return Attempt::Done;
    }
    if (qint64(before.st_size) > kFileSizeLimit) {
        contents = refused(tooLarge(name, qint64(before.st_size)));
        return Attempt::Done;
    }
    // Whatever replaced the file since is checked again on the open descriptor.
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        contents = refused(systemReason(error));
        if (error == ENOENT || error == ENOTDIR)
            contents.status = FileContents::Status::Missing;
        return Attempt::Done;
    }
    struct stat opened
    {
    };
    if (::fstat(file.get(), &opened) != 0) {
        contents = refused(systemReason(errno));
        return Attempt::Done;
    }
    if (!S_ISREG(opened.st_mode)) {
        contents = refused(QCoreApplication::translate("SafeFileRead", "%1 is not a regular file").arg(name));
        return Attempt::Done;
    }
    const qint64 size = qint64(opened.st_size);
    if (size > kFileSizeLimit) {
        contents = refused(tooLarge(name, size));
        return Attempt::Done;
    }

    QByteArray bytes(size, Qt::Uninitialized);
    qint64 total = 0;
    while (total < size) {
        const ssize_t got = ::read(file.get(), bytes.data() + total, std::size_t(size - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            contents = refused(systemReason(errno));
            return Attempt::Done;
        }
        if (got == 0)
            return Attempt::Changed; // shorter than it was a moment ago
        total += got;
    }
    char extra = 0;
    ssize_t beyond = 0;
    do {
        beyond = ::read(file.get(), &extra, 1);
    } while (beyond < 0 && errno == EINTR);
    struct stat after
    {
    };
    if (beyond != 0 || ::fstat(file.get(), &after) != 0)
        return Attempt::Changed;
    const FileIdentity identity = identityOf(after);
    if (!(identity == identityOf(opened)))
        return Attempt::Changed;

    contents.status = FileContents::Status::Read;
    contents.bytes = std::move(bytes);
    contents.error.clear();
    contents.identity = identity;
    return Attempt::Done;
}

#else

Attempt readOnce(const QString &path, FileContents &contents)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists()) {
        contents = FileContents {};
        return Attempt::Done;
    }
    if (!info.isFile()) {
        contents = refused(QCoreApplication::translate("SafeFileRead", "%1 is not a regular file").arg(name));
        return Attempt::Done;
    }
    if (info.size() > kFileSizeLimit) {
        contents = refused(tooLarge(name, info.size()));
        return Attempt::Done;
    }
    const FileIdentity before = identifyFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents = refused(file.errorString());
        return Attempt::Done;
    }
    QByteArray bytes = file.read(before.size + 1);
    if (file.error() != QFileDevice::NoError) {
        contents = refused(file.errorString());
        return Attempt::Done;
    }
    if (bytes.size() != before.size || !(identifyFile(path) == before))
        return Attempt::Changed;
    contents.status = FileContents::Status::Read;
    contents.bytes = std::move(bytes);
    contents.identity = before;
    return Attempt::Done;
}

#endif

} // namespace

FileContents readFileSafely(const QString &path)
{
    FileContents contents;
    if (path.isEmpty())
        return contents;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(kPauseBetweenTriesMs); // a writer about to finish gets the chance to
        if (readOnce(path, contents) == Attempt::Done)
            return contents;
    }
    return refused(QCoreApplication::translate("SafeFileRead", "%1 is changing while read")
                       .arg(QFileInfo(path).fileName()));
}
