#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// What an RSS import found, for the window to report: the file was not readable (with the
/// system's reason), it held no item (nothing changes), or how many posts replace the current ones.
struct ImportResult
{
    Q_GADGET
    QML_VALUE_TYPE(importResult)
    Q_PROPERTY(bool readable MEMBER readable CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QString failure MEMBER failure CONSTANT)

public:
    bool readable = false;
    int count = 0;
    QString failure; // empty when readable

    friend bool operator==(const ImportResult &, const ImportResult &) = default;
};

Q_DECLARE_METATYPE(ImportResult)
