#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// One entry of a Qt Linguist catalogue (.ts).
struct CatalogueMessage
{
    QString context;
    QString source;
    /// "unfinished", "vanished", "obsolete", or empty when finished.
    QString type;
    /// One text, or one per plural form.
    QStringList translations;
};

/// The messages of the .ts file at `path`; empty when it cannot be read.
[[nodiscard]] QList<CatalogueMessage> readCatalogue(const QString &path);
