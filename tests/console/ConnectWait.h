#pragma once

// vantrel-console on scripts whose lines stream to an editor ("-connect"), and a port of the
// test's own playing the editor.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PollUntil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

inline long long monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A TCP socket bound on `host` (a 127.x.y.z address) at a free port, listening only when told:
// until then nobody listens there and no other program can take the port.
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

    QByteArray address() const { return m_host + ':' + QByteArray::number(m_port); }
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
    // What the connections the console made sent until they closed, one entry each; the
    // console has ended, so each is closed.
    std::vector<QByteArray> connections()
    {
        std::vector<QByteArray> said;
        while (true) {
            const int fd = accept(0);
            if (fd < 0)
                return said;
            said.push_back(readToEnd(fd, 5000));
        }
    }
    // Everything `fd` sends until it closes (or `timeoutMs` of silence).
    static QByteArray readToEnd(int fd, int timeoutMs)
    {
        QByteArray bytes;
        char buffer[256];
        pollfd p { fd, POLLIN, 0 };
        while (poll(&p, 1, timeoutMs) == 1) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    }

private:
    QByteArray m_host;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_accepted;
};

// What the console says to an editor it holds the build of, from first to last.
inline const QByteArray kWholeHold = "vantrel-console hold\nno more stages\n";

class ConnectWait : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Starts vantrel-console on a script of `lines`, each running the stand-in tool unless it is
    // "pause"; its standard input is a pipe when `keys` says so, else closed.
    void start(const std::vector<QByteArray>& lines, bool keys = false)
    {
        QFile file(m_dir.filePath(QStringLiteral("tessark.bat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QByteArray& line : lines)
            file.write((line == "pause" ? line : "\"" TESSARK_STANDIN "\" " + line) + "\r\n");
        file.close();
        m_console.setWorkingDirectory(m_dir.path());
        if (!keys)
            m_console.setStandardInputFile(QProcess::nullDevice());
        m_clock.start();
        m_console.start(
            QStringLiteral(VANTREL_CONSOLE), m_arguments + QStringList { QStringLiteral("tessark.bat") });
        ASSERT_TRUE(m_console.waitForStarted(10000));
    }

    void finish()
    {
        ASSERT_TRUE(m_console.waitForFinished(30000));
        m_elapsedMs = m_clock.elapsed();
        EXPECT_EQ(m_console.exitCode(), 0);
        m_out = m_console.readAllStandardOutput();
        m_err = m_console.readAllStandardError();
    }

    QByteArray startedFile(const char* name) const { return m_dir.filePath(QLatin1String(name)).toUtf8(); }
    // Whether the console sleeps between two looks at the listeners: it looked and found none.
    bool consoleWaits() const
    {
        QFile file(QStringLiteral("/proc/%1/syscall").arg(m_console.processId()));
        return file.open(QIODevice::ReadOnly)
            && file.readAll().split(' ').value(0).toLong() == SYS_clock_nanosleep;
    }
    long long startedAt(const char* name) const
    {
        QFile file(m_dir.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : -1;
    }

    QTemporaryDir m_dir;
    QStringList m_arguments; // before the script's name
    QProcess m_console;
    QElapsedTimer m_clock;
    qint64 m_elapsedMs = -1;
    QByteArray m_out;
    QByteArray m_err;
};
