/*
 * Records the pieces a producer hands its sink, so that a test can join them or check where each
 * was cut.
 */
#include "FilePieces.h"

QByteArray FilePieces::whole() const
{
    QByteArray bytes;
    for (const QByteArray &piece : pieces)
        bytes += piece;
    return bytes;
}

QString FilePieces::brokenRule(QByteArrayView recordEnd) const
{
    // The loop stops before the last piece, which may be short; with one piece or none nothing is
    // checked.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].size() < kFilePieceBytes)
            return QStringLiteral("piece %1 of %2 holds only %3 bytes")
                .arg(i)
                .arg(pieces.size())
                .arg(pieces[i].size());
        if (!pieces[i].endsWith(recordEnd))
            return QStringLiteral("piece %1 of %2 ends inside a record").arg(i).arg(pieces.size());
    }
    return {};
}

FilePieces collectPieces(const FileProducer &produce)
{
    FilePieces collected;
    collected.finished = produce([&collected](QByteArrayView bytes) {
        collected.pieces.append(bytes.toByteArray());
        return true;
    });
    return collected;
}
