/*
 * Runs the app as a child process: startApp launches it without waiting for it, listening polls
 * its local socket, and stop ends it.
 */
#include "AppProcess.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QTest>

std::unique_ptr<QProcess> startApp(const QString &program)
{
    auto app = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app->setProcessEnvironment(environment);
    app->start(program);
    return app;
}

bool listening(const QString &name, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The deadline is checked between probes only, so a call can overrun timeoutMs by one probe
    // and one pause.
    while (timer.elapsed() < timeoutMs) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void stop(QProcess &app)
{
    app.terminate();
    if (!app.waitForFinished(10000))
        app.kill();
    app.waitForFinished(5000);
}
