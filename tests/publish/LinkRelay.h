#pragma once

#include <atomic>
#include <chrono>
#include <thread>

/// A TCP relay on 127.0.0.1 between the client and a real server, standing in for a network link:
/// it can give the client a small receive window, limit what the client may send a second, delay
/// what the server sends, and stall (nothing moves either way, as on a link that dropped). The
/// bytes are the real session's, unchanged. Serves one connection at a time.
class LinkRelay
{
public:
    /// receiveBuffer: bytes of the relay's receive window towards the client, 0 for the system's.
    LinkRelay(int serverPort, int receiveBuffer, std::chrono::milliseconds downDelay);
    ~LinkRelay();
    LinkRelay(const LinkRelay &) = delete;
    LinkRelay &operator=(const LinkRelay &) = delete;

    [[nodiscard]] int port() const { return m_port; }

    std::atomic<bool> stalled { false };
    /// Bytes a second the client may send, 0 for no limit: a slow uplink.
    std::atomic<long long> upRate { 0 };

private:
    void serve();
    void relay(int client, int server);

    int m_serverPort;
    std::chrono::milliseconds m_downDelay;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
