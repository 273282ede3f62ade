#pragma once

// A TCP port on the loopback device for the tests that play an editor or a compiler. Free of Qt,
// for the GIO tests as well.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessark::testing {

// A socket bound on `host` (a 127.x.y.z address) at a free port, listening only when told: until
// then nobody listens there and no other program can take the port.
class LoopbackPort {
public:
    explicit LoopbackPort(const char* host = "127.0.0.1")
        : m_host(host)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, host, &address.sin_addr);
        socklen_t size = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0
            || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "cannot bind a socket on " << host;
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackPort()
    {
        for (const int fd : m_accepted)
            close(fd);
        if (m_fd >= 0)
            close(m_fd);
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    // "HOST:PORT".
    std::string address() const { return m_host + ':' + std::to_string(m_port); }
    std::uint16_t port() const { return m_port; }
    bool listen() { return ::listen(m_fd, 4) == 0; }

    // Takes the next connection, waiting at most `timeoutMs`; its descriptor, or -1.
    int accept(int timeoutMs)
    {
        pollfd p { m_fd, POLLIN, 0 };
        if (poll(&p, 1, timeoutMs) != 1)
            return -1;
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            m_accepted.push_back(fd);
        return fd;
    }
    // What the connections that are waiting sent until they closed, one entry each: for a peer
    // that has ended, so that each is closed.
    std::vector<std::string> connections()
    {
        std::vector<std::string> said;
        while (true) {
            const int fd = accept(0);
            if (fd < 0)
                return said;
            said.push_back(readToEnd(fd, 5000));
        }
    }
    // Everything `fd` sends until it closes (or `timeoutMs` of silence).
    static std::string readToEnd(int fd, int timeoutMs)
    {
        std::string bytes;
        char buffer[256];
        pollfd p { fd, POLLIN, 0 };
        while (poll(&p, 1, timeoutMs) == 1) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            bytes.append(buffer, std::size_t(n));
        }
        return bytes;
    }

private:
    std::string m_host;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_accepted;
};

// A port on 127.0.0.1 that was free a moment ago, for a program that binds it itself.
inline int freePort()
{
    return LoopbackPort().port();
}

} // namespace tessark::testing
