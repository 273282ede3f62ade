/*
 * Checks how the console holds back a line with `-connect` until something listens on its address:
 * the parsing by tables, the waiting by running the program. connectTarget turns a line's words
 * into endpoints, listeningEndpoints reads the kernel's socket tables into the same type, and
 * anyListening compares the two. The fixture's start() writes a script and runs the console on it;
 * finish() must follow before output, errors or elapsed time are looked at. A socket that is bound
 * first and listens later lets a test choose when the wait can end.
 */
#include "ListenTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>

using namespace tessark::console;

namespace {

Endpoint v4(const char* address, std::uint16_t port)
{
    Endpoint e { .v6 = false, .port = port };
    EXPECT_EQ(inet_pton(AF_INET, address, e.address.data()), 1) << address;
    return e;
}

Endpoint v6(const char* address, std::uint16_t port)
{
    // An IPv6 address fills sixteen bytes of the array where IPv4 fills four, so the flag has to
    // say how to read it.
    Endpoint e { .v6 = true, .port = port };
    EXPECT_EQ(inet_pton(AF_INET6, address, e.address.data()), 1) << address;
    return e;
}

using Words = std::vector<std::string>;

TEST(ConnectTarget, findsTheAddressAfterConnect)
{
    // std::nullopt stands for a line with no usable address, be it a missing, malformed or named
    // one. `localhost` is the one name accepted here and gives two endpoints, as a listener on
    // either loopback will do. Port 65536 is one more than 16 bits can hold and would turn into 0
    // if it were cut down.
    const struct {
        const char* name;
        Words words;
        std::optional<ConnectTarget> target;
    } cases[] = {
        { "a compile line",
            { "/g/q3map2", "-fs_basepath", "/g/", "-connect", "127.0.0.1:39000", "/g/baseq3/maps/box.map" },
            ConnectTarget { "127.0.0.1:39000", { v4("127.0.0.1", 39000) } } },
        { "IPv6 in brackets", { "q3map2", "-connect", "[::1]:39000", "x.map" },
            ConnectTarget { "[::1]:39000", { v6("::1", 39000) } } },
        { "localhost is either loopback", { "q3map2", "-connect", "localhost:39000" },
            ConnectTarget { "localhost:39000", { v4("127.0.0.1", 39000), v6("::1", 39000) } } },
        { "the last one counts", { "q3map2", "-connect", "127.0.0.1:1", "-connect", "10.0.0.2:2" },
            ConnectTarget { "10.0.0.2:2", { v4("10.0.0.2", 2) } } },
        { "no -connect", { "q3map2", "-vis", "127.0.0.1:39000" }, std::nullopt },
        { "-connect with nothing after it", { "q3map2", "-connect" }, std::nullopt },
        { "the program is not an option", { "-connect", "127.0.0.1:39000" }, std::nullopt },
        { "letter case counts", { "q3map2", "-Connect", "127.0.0.1:39000" }, std::nullopt },
        { "a name is not looked up", { "q3map2", "-connect", "editor.lan:39000" }, std::nullopt },
        { "no port", { "q3map2", "-connect", "127.0.0.1" }, std::nullopt },
        { "an empty port", { "q3map2", "-connect", "127.0.0.1:" }, std::nullopt },
        { "port 0", { "q3map2", "-connect", "127.0.0.1:0" }, std::nullopt },
        { "port too large", { "q3map2", "-connect", "127.0.0.1:65536" }, std::nullopt },
        { "port with a sign", { "q3map2", "-connect", "127.0.0.1:+80" }, std::nullopt },
        { "not an IPv4 address", { "q3map2", "-connect", "256.0.0.1:39000" }, std::nullopt },
        { "IPv6 without brackets", { "q3map2", "-connect", "::1:39000" }, std::nullopt },
        { "IPv4 in brackets", { "q3map2", "-connect", "[127.0.0.1]:39000" }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connectTarget(c.words), c.target);
    }
}

// Lines as the kernel writes them, trailing columns shortened.
const char tcpTable[]
    = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
      "   0: 0100007F:9858 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 71 1\n"
      "   1: 00000000:0016 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 72 1\n"
      "   2: 0100007F:9858 0100007F:D2F0 01 00000000:00000000 00:00000000 00000000  1000        0 73 1\n"
      "   3: 0100007F:9859 0100007F:D2F2 06 00000000:00000000 03:00000B56 00000000     0        0 0 3\n"
      "   4: 0200007F:9859 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 74 1\n";
// Each address is four 32-bit words, printed here with their bytes reversed as on a little-endian
// machine. In row 0 the last word 01000000 is 00 00 00 01, which makes ::1. In row 2 the words
// FFFF0000 and 0100007F read 00 00 FF FF and 7F 00 00 01, which makes the IPv4-mapped
// ::ffff:127.0.0.1.
const char tcp6Table[]
    = "  sl  local_address                         remote_address                        st tx_queue\n"
      "   0: 00000000000000000000000001000000:9858 00000000000000000000000000000000:0000 0A 00000000\n"
      "   1: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A 00000000\n"
      "   2: 0000000000000000FFFF00000100007F:9860 00000000000000000000000000000000:0000 0A 00000000\n"
      "   3: 00000000000000000000000001000000:9861 00000000000000000000000001000000:C350 01 00000000\n";

TEST(ListeningSockets, readsTheListenersOfEachTable)
{
    // Ports are plain hex, unlike the addresses: 9858 is 9*4096 + 8*256 + 5*16 + 8 = 39000. State
    // 0A means listening, so the rows in state 01 (established) and 06 (time-wait) drop out and
    // the others keep their order.
    EXPECT_EQ(listeningEndpoints(tcpTable, false),
        (std::vector<Endpoint> { v4("127.0.0.1", 39000), v4("0.0.0.0", 22), v4("127.0.0.2", 39001) }));
    // The mapped address comes back as a plain IPv4 endpoint, so it can be matched against an IPv4
    // target.
    EXPECT_EQ(listeningEndpoints(tcp6Table, true),
        (std::vector<Endpoint> { v6("::1", 39000), v6("::", 8080), v4("127.0.0.1", 39008) }));
}

TEST(ListeningSockets, skipsWhatIsNotASocketLine)
{
    // A line with one bad field must be dropped whole, without an endpoint made from the fields
    // that could be read.
    for (const char* text : {
             "", "\n\n",
             "   0: 0100007F:9858 00000000:0000\n", // no state
             "   0: 0100007F 00000000:0000 0A\n", // no port
             "   0: 0100007G:9858 00000000:0000 0A\n", // not hex
             "   0: 00100007F:9858 00000000:0000 0A\n", // nine digits
             "   0 0100007F:9858 00000000:0000 0A\n", // no slot
             "   0: 00000000000000000000000001000000:9858 0:0 0A\n", // IPv6 in the IPv4 table
         }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(listeningEndpoints(text, false).empty());
    }
    // The number of digits has to suit the table asked for: eight are refused as IPv6 just as
    // thirty-two are as IPv4.
    EXPECT_TRUE(listeningEndpoints("   0: 0100007F:9858 00000000:0000 0A\n", true).empty());
}

TEST(ListeningSockets, tellsWhetherAConnectionWouldReachAListener)
{
    const struct {
        const char* name;
        const char* address;
        std::string v4Line; // of /proc/net/tcp
        std::string v6Line; // of /proc/net/tcp6
        bool listening;
    } cases[] = {
        { "the same address and port", "127.0.0.1:39000", "0: 0100007F:9858 00000000:0000 0A", "", true },
        { "another port", "127.0.0.1:39000", "0: 0100007F:9859 00000000:0000 0A", "", false },
        { "not listening", "127.0.0.1:39000", "0: 0100007F:9858 0100007F:D2F0 01", "", false },
        { "another address", "127.0.0.1:39000", "0: 0200007F:9858 00000000:0000 0A", "", false },
        { "every IPv4 address", "127.0.0.1:39000", "0: 00000000:9858 00000000:0000 0A", "", true },
        { "every address of both families", "127.0.0.1:39000", "",
            "0: 00000000000000000000000000000000:9858 00000000000000000000000000000000:0000 0A", true },
        { "IPv6 loopback is not IPv4's", "127.0.0.1:39000", "",
            "0: 00000000000000000000000001000000:9858 00000000000000000000000000000000:0000 0A", false },
        { "IPv4-mapped", "127.0.0.1:39000", "",
            "0: 0000000000000000FFFF00000100007F:9858 00000000000000000000000000000000:0000 0A", true },
        { "IPv6 loopback", "[::1]:39000", "",
            "0: 00000000000000000000000001000000:9858 00000000000000000000000000000000:0000 0A", true },
        { "every IPv4 address is no IPv6 one", "[::1]:39000", "0: 00000000:9858 00000000:0000 0A", "",
            false },
        { "localhost on IPv4", "localhost:39000", "0: 0100007F:9858 00000000:0000 0A", "", true },
        { "localhost on IPv6", "localhost:39000", "",
            "0: 00000000000000000000000001000000:9858 00000000000000000000000000000000:0000 0A", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ConnectTarget> target = connectTarget({ "q3map2", "-connect", c.address });
        // The target is dereferenced below, so the test has to end here without one.
        ASSERT_TRUE(target);
        // Both tables go into one list because a target such as localhost may be served from
        // either. An empty table adds nothing.
        std::vector<Endpoint> listening = listeningEndpoints(c.v4Line, false);
        for (const Endpoint& e : listeningEndpoints(c.v6Line, true))
            listening.push_back(e);
        EXPECT_EQ(anyListening(target->endpoints, listening), c.listening);
    }
}

// Setting the system time does not move this clock, and processes on one machine share it, so a
// reading taken here can be compared with one that another process took from it.
long long monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A TCP socket bound on 127.0.0.1 at a free port, listening only when told: until then nobody
// listens there and no other program can take the port.
class LoopbackPort {
public:
    LoopbackPort()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The zeroed address has port 0, which asks the kernel to pick a free one; getsockname
        // then reads back its choice. If socket or bind fails, the test is marked as failed and
        // the port stays 0.
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0
            || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "cannot bind a socket on 127.0.0.1";
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackPort()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    QByteArray address() const { return "127.0.0.1:" + QByteArray::number(m_port); }
    bool listen() { return ::listen(m_fd, 4) == 0; }
    // A connection waiting to be accepted makes a listening socket readable, and the timeout of 0
    // looks without waiting. Call it after listen(): a socket that does not listen reports a
    // hang-up, which poll counts too.
    bool sawAConnection() const
    {
        pollfd p { m_fd, POLLIN, 0 };
        return poll(&p, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

class ConnectWait : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Starts vantrel-console on a script of `lines`, each running the stand-in tool.
    void start(const std::vector<QByteArray>& lines)
    {
        QFile file(m_dir.filePath(QStringLiteral("tessark.bat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QByteArray& line : lines)
            file.write("\"" STUB_TOOL "\" " + line + "\r\n");
        file.close();
        m_console.setWorkingDirectory(m_dir.path());
        m_console.setStandardInputFile(QProcess::nullDevice());
        // Started before the process, so the elapsed time includes the console's start and cannot
        // come out shorter than its wait.
        m_clock.start();
        m_console.start(QStringLiteral(VANTREL_CONSOLE), { QStringLiteral("tessark.bat") });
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
    // Gives the number stored in the file, or -1 if it cannot be opened. That is below any clock
    // reading, so a check for "not earlier than" fails when the line never ran.
    long long startedAt(const char* name) const
    {
        QFile file(m_dir.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : -1;
    }

    QTemporaryDir m_dir;
    QProcess m_console;
    QElapsedTimer m_clock;
    qint64 m_elapsedMs = -1;
    QByteArray m_out;
    QByteArray m_err;
};

TEST_F(ConnectWait, runsTheLineOnceTheAddressListensWithoutConnecting)
{
    LoopbackPort editor;
    start({ "--started \"" + startedFile("started") + "\" -connect " + editor.address() + " box.map" });
    // Gives the console time to start and begin waiting, yet stays far below the two seconds after
    // which it runs the line anyway.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Taken before listen(), because the console may run the line immediately after it. A reading
    // taken later could exceed `ranAt` although the order was right.
    const long long listenedAt = monotonicNanoseconds();
    ASSERT_TRUE(editor.listen());
    finish();

    const long long ranAt = startedAt("started");
    EXPECT_GE(ranAt, listenedAt) << "the line ran before anything listened";
    EXPECT_TRUE(m_out.contains("\n-connect\n" + editor.address() + "\nbox.map\n")) << m_out.toStdString();
    // Giving up after two seconds prints a message, so an empty error output shows that the
    // listener ended the wait.
    EXPECT_EQ(m_err, "");
    EXPECT_FALSE(editor.sawAConnection()) << "the console connected to the editor's port";
}

TEST_F(ConnectWait, runsTheLineAfterTwoSecondsWhenNothingListensAndSaysSo)
{
    LoopbackPort nobody;
    start({ "-connect " + nobody.address() + " box.map" });
    finish();

    // The lower bound allows 100 ms of slack below the two seconds, the upper one several seconds
    // for a slow machine.
    EXPECT_GE(m_elapsedMs, 1900);
    EXPECT_LT(m_elapsedMs, 8000);
    EXPECT_EQ(m_err,
        "vantrel-console: nothing listens on " + nobody.address() + " after 2 s; running the line anyway\n");
    EXPECT_TRUE(m_out.endsWith("\nbox.map\n")) << m_out.toStdString();
}

TEST_F(ConnectWait, waitsForNoLineWithoutConnectNorForAnAddressAlreadyListening)
{
    LoopbackPort editor;
    ASSERT_TRUE(editor.listen());
    start({ "-vis box.bsp", "-connect " + editor.address() + " box.map", "-light box.bsp" });
    finish();

    // Less than the two-second limit, so even one line that waited it out would break this.
    EXPECT_LT(m_elapsedMs, 1500) << "a line waited";
    EXPECT_EQ(m_err, "");
    EXPECT_TRUE(m_out.endsWith("\n-light\nbox.bsp\n")) << m_out.toStdString();
    EXPECT_FALSE(editor.sawAConnection()) << "the console connected to the editor's port";
}

} // namespace
