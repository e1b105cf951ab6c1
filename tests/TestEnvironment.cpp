/*
 * Gives tests a home folder of their own, small file helpers and a way to make writes fail.
 * TemporaryHome changes environment variables and FileSizeLimit a resource limit; both hold for
 * the whole process, so they affect all code that runs meanwhile, other threads included.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

TemporaryHome::TemporaryHome()
    : m_previousHome(qgetenv("HOME"))
{
    if (!m_dir.isValid()) {
        std::fputs("cannot create a temporary HOME\n", stderr);
        std::abort();
    }
    qputenv("HOME", m_dir.path().toLocal8Bit());
    // Without these, XDG settings of the machine could point Documents elsewhere.
    const QString config = QDir(m_dir.path()).filePath(QStringLiteral(".config"));
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // QSettings looks its folder up once per process; the window's remembered choices go here.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    qunsetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("XDG_DESKTOP_DIR");
}

TemporaryHome::~TemporaryHome()
{
    qputenv("HOME", m_previousHome);
}

QString TemporaryHome::documents() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Documents"));
}

QString TemporaryHome::desktop() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Desktop"));
}

QString TemporaryHome::documentsFile(const QString &name) const
{
    return QDir(documents()).filePath(name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // An empty file must not look like an unreadable one: only the failed open above returns a
    // null array.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Writes past the limit then fail with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit lowered = m_previous;
    // Only the soft limit goes down. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
}
