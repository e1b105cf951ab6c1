#include "WholeFileReader.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

FileContents readWholeFile(const QString &path, qsizetype padding)
{
    FileContents contents;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return contents;

    contents.status = FileContents::Status::Unreadable;
    if (info.isDir()) {
        contents.error = QStringLiteral("Is a directory");
        return contents;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.status = file.error() == QFileDevice::OpenError && !QFileInfo::exists(path)
            ? FileContents::Status::Missing
            : FileContents::Status::Unreadable;
        contents.error = file.errorString();
        return contents;
    }

    const qint64 expected = file.size();
    QByteArray bytes;
    bytes.reserve(expected + padding + 1);
    if (file.isSequential() || expected == 0) {
        // Sizes of special files are unreliable: read until the end.
        bytes = file.readAll();
    } else {
        bytes.resize(expected);
        qint64 total = 0;
        while (total < expected) {
            const qint64 got = file.read(bytes.data() + total, expected - total);
            if (got <= 0)
                break;
            total += got;
        }
        if (total != expected || file.error() != QFileDevice::NoError) {
            contents.error = file.errorString();
            return contents;
        }
        // The file may have grown since its size was taken.
        if (!file.atEnd())
            bytes.append(file.readAll());
    }
    if (file.error() != QFileDevice::NoError) {
        contents.error = file.errorString();
        return contents;
    }
    if (bytes.capacity() - bytes.size() < padding)
        bytes.reserve(bytes.size() + padding + 1);
    // Zeroed, so what wide loads pick up there is the same on every read.
    std::memset(bytes.data() + bytes.size(), 0, std::size_t(padding));
    contents.status = FileContents::Status::Read;
    contents.bytes = std::move(bytes);
    return contents;
}
