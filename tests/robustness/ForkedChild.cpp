/*
 * Forks a child around a pipe: the child writes to one end, and the parent gathers the bytes in
 * m_report through m_fd. End of file sets m_fd to -1, which ends both reading loops, and m_reaped
 * keeps a finished pid from being signalled or waited for again. checkInChild reads to the end
 * before it waits, since a child with more text than the pipe holds would otherwise block in write
 * and not exit.
 */
#include "ForkedChild.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

ForkedChild::ForkedChild(const std::function<void(int reportFd)> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    // While the parent kept its own write end open, read would not return 0 and report() would not
    // end.
    close(fds[1]);
    m_fd = fds[0];
    if (m_pid < 0) {
        close(m_fd);
        m_fd = -1;
    }
}

ForkedChild::~ForkedChild()
{
    if (m_pid > 0 && !m_reaped)
        kill();
    if (m_fd >= 0)
        close(m_fd);
}

void ForkedChild::readAvailable(int timeoutMs)
{
    pollfd p { m_fd, POLLIN, 0 };
    if (poll(&p, 1, timeoutMs) <= 0)
        return;
    char buffer[4096];
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n > 0)
        m_report.append(buffer, n);
    else if (n == 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool ForkedChild::waitForReport(qsizetype bytes, int timeoutMs)
{
    // Coarse, but these waits are short and only bound a hang.
    for (int waited = 0; m_report.size() < bytes && m_fd >= 0 && waited <= timeoutMs; waited += 10)
        readAvailable(10);
    return m_report.size() >= bytes;
}

void ForkedChild::kill()
{
    if (m_pid <= 0 || m_reaped)
        return;
    ::kill(m_pid, SIGKILL);
    waitForExit();
}

bool ForkedChild::waitForExit()
{
    if (m_pid <= 0)
        return false;
    if (!m_reaped) {
        // A signal handled by the parent can interrupt waitpid, so EINTR means waiting again.
        while (waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) { }
        m_reaped = true;
    }
    // A child ended by a signal fails WIFEXITED and so gives false.
    return WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
}

QByteArray ForkedChild::report()
{
    while (m_fd >= 0)
        readAvailable(1000);
    return m_report;
}

QByteArray checkInChild(const std::function<QByteArray()> &body)
{
    ForkedChild child([&](int fd) {
        const QByteArray failure = body();
        qsizetype done = 0;
        while (done < failure.size()) {
            const ssize_t n = write(fd, failure.constData() + done, size_t(failure.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
    });
    if (!child.started())
        return "could not fork a child";
    const QByteArray failure = child.report();
    if (!child.waitForExit())
        return failure + " (the child did not exit normally)";
    return failure;
}
