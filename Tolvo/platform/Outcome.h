#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// What became of an operation that can fail: it worked, or it failed for the reason given, in
/// words fit to show the user (usually the system's own). The one way storage, export, import and
/// publishing report back.
struct Outcome
{
    Q_GADGET
    QML_VALUE_TYPE(outcome)
    Q_PROPERTY(bool ok READ ok CONSTANT)
    Q_PROPERTY(QString error MEMBER error CONSTANT)

public:
    QString error; // empty when it worked

    [[nodiscard]] bool ok() const { return error.isEmpty(); }

    [[nodiscard]] static Outcome success() { return {}; }
    /// A failure always carries a reason, so it can never read as a success.
    [[nodiscard]] static Outcome failure(const QString &reason)
    {
        return { reason.isEmpty() ? QStringLiteral("unknown error") : reason };
    }

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

Q_DECLARE_METATYPE(Outcome)
