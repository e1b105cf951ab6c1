#pragma once

#include <QByteArray>

#include <sys/types.h>

#include <functional>

/// A forked copy of the test process with a pipe back to the parent, for work that must run in
/// a process of its own: killed at a random moment, or under lowered resource limits.
///
/// The child runs only plain code (no event loop: its descriptors are the parent's) and ends with
/// _exit, so nothing of the parent's is flushed or destroyed twice.
class ForkedChild
{
public:
    /// Runs body(reportFd) in a new child; body may write to reportFd at any time.
    explicit ForkedChild(const std::function<void(int reportFd)> &body);
    ~ForkedChild();
    ForkedChild(const ForkedChild &) = delete;
    ForkedChild &operator=(const ForkedChild &) = delete;

    [[nodiscard]] bool started() const { return m_pid > 0; }
    /// Waits until the child has reported at least `bytes` bytes in all; false on timeout or end.
    bool waitForReport(qsizetype bytes, int timeoutMs);
    /// SIGKILL, then reaps it.
    void kill();
    /// Waits for the child's end; true when it exited with status 0.
    bool waitForExit();
    /// Everything the child reported, read to its end (call after kill() or waitForExit()).
    [[nodiscard]] QByteArray report();

private:
    void readAvailable(int timeoutMs);

    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = 0;
    bool m_reaped = false;
    QByteArray m_report;
};

/// Runs body in a forked child and returns the text it gives back: empty means every check in
/// the child passed, otherwise it says which failed. A child that dies says so too.
[[nodiscard]] QByteArray checkInChild(const std::function<QByteArray()> &body);
