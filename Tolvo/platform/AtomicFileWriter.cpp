#include "AtomicFileWriter.h"

#include <QSaveFile>

std::optional<QString> writeFileAtomically(const QString &path, std::span<const QByteArray> parts)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();

    // QSaveFile::commit() can report success after a failed write (QTBUG-75077), so every
    // step is checked here and the temporary file dropped at the first failure.
    bool complete = true;
    for (const QByteArray &bytes : parts) {
        qint64 written = 0;
        while (written < bytes.size()) {
            const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
            if (n <= 0)
                break;
            written += n;
        }
        if (written != bytes.size()) {
            complete = false;
            break;
        }
    }
    if (!complete || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    const QByteArray whole = QByteArray::fromRawData(bytes.data(), bytes.size());
    return writeFileAtomically(path, std::span<const QByteArray>(&whole, 1));
}
