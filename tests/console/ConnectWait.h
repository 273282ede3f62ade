#pragma once

// vantrel-console on scripts whose lines stream to an editor ("-connect"), and a port of the
// test's own playing the editor.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Loopback.h"
#include "PollUntil.h"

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

// The loopback port as the editor the console talks to, in the console's byte arrays.
class EditorPort : public tessark::testing::LoopbackPort {
public:
    using LoopbackPort::LoopbackPort;

    QByteArray address() const { return QByteArray::fromStdString(LoopbackPort::address()); }
    std::vector<QByteArray> connections()
    {
        std::vector<QByteArray> said;
        for (const std::string& each : LoopbackPort::connections())
            said.push_back(QByteArray::fromStdString(each));
        return said;
    }
    static QByteArray readToEnd(int fd, int timeoutMs)
    {
        return QByteArray::fromStdString(LoopbackPort::readToEnd(fd, timeoutMs));
    }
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
