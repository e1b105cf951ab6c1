#pragma once

#include <QProcess>
#include <QString>

#include <memory>

/// The real app, started offscreen in the caller's HOME.
[[nodiscard]] std::unique_ptr<QProcess> startApp(const QString &program);
/// Whether something answers on the local socket `name` within the time given: the app that
/// claimed its Documents folder is up.
[[nodiscard]] bool listening(const QString &name, int timeoutMs);
/// Ends the app, killing it when it does not end by itself.
void stop(QProcess &app);
