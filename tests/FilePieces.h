#pragma once

#include "platform/FileSink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

/// What a producer handed its sink, each piece kept, and what it returned.
struct FilePieces
{
    bool finished = false;
    QList<QByteArray> pieces;

    [[nodiscard]] QByteArray whole() const;
    /// How the pieces break the rule of writing in pieces, each but the last at least
    /// kFilePieceBytes and ending after a record, at `recordEnd`; empty when they keep it.
    [[nodiscard]] QString brokenRule(QByteArrayView recordEnd) const;
};

[[nodiscard]] FilePieces collectPieces(const FileProducer &produce);
