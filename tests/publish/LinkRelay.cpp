#include "LinkRelay.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    return address;
}

bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

LinkRelay::LinkRelay(int serverPort, int receiveBuffer, std::chrono::milliseconds downDelay)
    : m_serverPort(serverPort)
    , m_downDelay(downDelay)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) {
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        // A real network's segment size, not loopback's 64 KB, so that the small window is used.
        const int segment = 1400;
        ::setsockopt(m_listener, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    }
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listener, 4);
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LinkRelay::~LinkRelay()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void LinkRelay::serve()
{
    while (!m_stop) {
        pollfd waiting { m_listener, POLLIN, 0 };
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(m_serverPort);
        if (::connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            relay(client, server);
        ::close(server);
        ::close(client);
    }
}

void LinkRelay::relay(int client, int server)
{
    struct Chunk
    {
        Clock::time_point due;
        QByteArray bytes;
    };
    std::deque<Chunk> down;
    char buffer[16384];
    bool open = true;
    const Clock::time_point start = Clock::now();
    long long sentUp = 0;
    while (!m_stop && (open || !down.empty())) {
        const Clock::time_point now = Clock::now();
        while (!down.empty() && down.front().due <= now && !stalled) {
            if (!sendAll(client, down.front().bytes.constData(), down.front().bytes.size()))
                return;
            down.pop_front();
        }
        if (!open)
            continue;
        const double seconds = std::chrono::duration<double>(now - start).count();
        const bool overBudget = upRate > 0 && double(sentUp) > seconds * double(upRate);
        pollfd fds[2] = { { client, short(stalled || overBudget ? 0 : POLLIN), 0 },
            { server, short(stalled ? 0 : POLLIN), 0 } };
        if (::poll(fds, 2, 2) < 0)
            return;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, upRate > 0 ? 4096 : sizeof buffer, 0);
            if (n <= 0 || !sendAll(server, buffer, n))
                open = false;
            else
                sentUp += n;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0)
                open = false;
            else
                down.push_back({ Clock::now() + m_downDelay, QByteArray(buffer, n) });
        }
    }
}
