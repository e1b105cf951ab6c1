#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

/// Installs the catalogues for the first of `locale`'s UI languages that Tolvo is translated into:
/// Tolvo's own from `directory`, and Qt's (qtbase, qtdeclarative) for the texts of its controls and
/// dialogs. None when English comes first, the language the texts are written in. Returns the files
/// loaded. Stored files and the feed never pass through them.
QStringList installTranslations(const QLocale &locale, const QString &directory);
