/*
 * Checks how the console waits for the address after `-connect`, first in parts and then as a
 * whole program. connectTarget() turns a line's words into endpoints, listeningEndpoints() turns
 * the kernel's socket tables into endpoints of the same type, and anyListening() compares the two
 * lists. The table tests feed these functions fixed text and open no socket. The ConnectWait tests
 * run vantrel-console against an EditorPort: start() comes first, then finish(), which fills
 * m_out, m_err and m_elapsedMs for the checks.
 */
#include "ConnectWait.h"
#include "ListenTable.h"

#include <chrono>

using namespace tessark::console;
using tessark::testing::pollUntil;

namespace {

Endpoint v4(const char* address, std::uint16_t port)
{
    Endpoint e { .v6 = false, .port = port };
    EXPECT_EQ(inet_pton(AF_INET, address, e.address.data()), 1) << address;
    return e;
}

Endpoint v6(const char* address, std::uint16_t port)
{
    Endpoint e { .v6 = true, .port = port };
    EXPECT_EQ(inet_pton(AF_INET6, address, e.address.data()), 1) << address;
    return e;
}

using Words = std::vector<std::string>;

// The first word is the program and is never taken for the option, the option's letter case
// matters, and a later -connect replaces an earlier one. `localhost` gives two endpoints, since a
// listener on either loopback address will do.
TEST(ConnectTarget, findsTheAddressAfterConnect)
{
    const struct {
        const char* name;
        Words words;
        // nullopt means that the line names no address at all. A target with an empty endpoint
        // list is something else: an address is there but is not one to wait for, as the next test
        // expects.
        std::optional<ConnectTarget> target;
    } cases[] = {
        { "a compile line",
            { "/g/q3map2", "-fs_basepath", "/g/", "-connect", "127.0.0.1:39000", "/g/baseq3/maps/box.map" },
            ConnectTarget { "127.0.0.1:39000", { v4("127.0.0.1", 39000) } } },
        { "another loopback address", { "q3map2", "-connect", "127.0.0.2:39000" },
            ConnectTarget { "127.0.0.2:39000", { v4("127.0.0.2", 39000) } } },
        { "the top of the loopback net", { "q3map2", "-connect", "127.255.255.254:1" },
            ConnectTarget { "127.255.255.254:1", { v4("127.255.255.254", 1) } } },
        { "IPv6 in brackets", { "q3map2", "-connect", "[::1]:39000", "x.map" },
            ConnectTarget { "[::1]:39000", { v6("::1", 39000) } } },
        { "IPv6 without brackets", { "q3map2", "-connect", "::1:39000" },
            ConnectTarget { "::1:39000", { v6("::1", 39000) } } },
        { "localhost is either loopback", { "q3map2", "-connect", "localhost:39000" },
            ConnectTarget { "localhost:39000", { v4("127.0.0.1", 39000), v6("::1", 39000) } } },
        { "localhost in any case", { "q3map2", "-connect", "LocalHost:39000" },
            ConnectTarget { "LocalHost:39000", { v4("127.0.0.1", 39000), v6("::1", 39000) } } },
        { "the last one counts", { "q3map2", "-connect", "10.0.0.2:2", "-connect", "127.0.0.1:1" },
            ConnectTarget { "127.0.0.1:1", { v4("127.0.0.1", 1) } } },
        { "no -connect", { "q3map2", "-vis", "127.0.0.1:39000" }, std::nullopt },
        { "-connect with nothing after it", { "q3map2", "-connect" }, std::nullopt },
        { "the program is not an option", { "-connect", "127.0.0.1:39000" }, std::nullopt },
        { "letter case counts", { "q3map2", "-Connect", "127.0.0.1:39000" }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connectTarget(c.words), c.target);
    }
}

// Every other form is one the console does not wait for: it says so and runs the line at once.
TEST(ConnectTarget, knowsNoOtherAddress)
{
    for (const char* address : { "127.1:39000", "0x7f000001:39000", "2130706433:39000", "0177.0.0.1:39000",
             "10.0.0.2:39000", "0.0.0.0:39000", "editor.lan:39000", "localhost.:39000", "[::2]:39000",
             "[127.0.0.1]:39000", "[::1]", "127.0.0.1", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536",
             "127.0.0.1:+80", "256.0.0.1:39000" }) {
        SCOPED_TRACE(address);
        // The address is kept as written, and the empty endpoint list marks it as one not to wait
        // for.
        EXPECT_EQ(connectTarget({ "q3map2", "-connect", address }), (ConnectTarget { address, {} }));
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
// An IPv6 address stands here as four 32-bit words, each with its bytes reversed, as on a
// little-endian machine. The last word 01000000 is thus 00 00 00 01, which makes row 0 ::1, and
// FFFF0000 0100007F in row 2 is ::ffff:127.0.0.1.
const char tcp6Table[]
    = "  sl  local_address                         remote_address                        st tx_queue\n"
      "   0: 00000000000000000000000001000000:9858 00000000000000000000000000000000:0000 0A 00000000\n"
      "   1: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A 00000000\n"
      "   2: 0000000000000000FFFF00000100007F:9860 00000000000000000000000000000000:0000 0A 00000000\n"
      "   3: 00000000000000000000000001000000:9861 00000000000000000000000001000000:C350 01 00000000\n";

TEST(ListeningSockets, readsTheListenersOfEachTable)
{
    EXPECT_EQ(listeningEndpoints(tcpTable, false),
        (std::vector<Endpoint> { v4("127.0.0.1", 39000), v4("0.0.0.0", 22), v4("127.0.0.2", 39001) }));
    EXPECT_EQ(listeningEndpoints(tcp6Table, true),
        (std::vector<Endpoint> { v6("::1", 39000), v6("::", 8080), v4("127.0.0.1", 39008) }));
}

TEST(ListeningSockets, skipsWhatIsNotASocketLine)
{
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
    // The width must fit the table in this direction too: a good IPv4 line gives nothing when read
    // as IPv6.
    EXPECT_TRUE(listeningEndpoints("   0: 0100007F:9858 00000000:0000 0A\n", true).empty());
}

TEST(ListeningSockets, tellsWhetherAConnectionWouldReachAListener)
{
    const struct {
        const char* name;
        const char* address;
        // These lines come without the table's heading, so the reader must not simply skip the
        // first line.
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
        ASSERT_TRUE(target);
        std::vector<Endpoint> listening = listeningEndpoints(c.v4Line, false);
        // Both tables count together, because an IPv6 socket can take connections to an IPv4
        // address.
        for (const Endpoint& e : listeningEndpoints(c.v6Line, true))
            listening.push_back(e);
        EXPECT_EQ(anyListening(target->endpoints, listening), c.listening);
    }
}

TEST_F(ConnectWait, runsTheLineOnceTheAddressListensWithoutConnecting)
{
    // The port has an address before it listens, so the script can name it while nothing answers
    // there yet.
    EditorPort editor;
    start({ "--started \"" + startedFile("started") + "\" -connect " + editor.address() + " box.map" });
    // Listening begins only once the console is seen asleep between two looks. Without this step
    // the port might be open at the first look, and the test would pass with no wait at all.
    ASSERT_TRUE(pollUntil([&] { return consoleWaits(); }, std::chrono::milliseconds(10000)))
        << "the console never waited for the address";
    // Taken before listen(), so that a line started because of the listener cannot have an earlier
    // time. If the stamp file is missing, startedAt() gives -1 and the comparison below fails.
    const long long listenedAt = monotonicNanoseconds();
    ASSERT_TRUE(editor.listen());
    finish();

    const long long ranAt = startedAt("started");
    EXPECT_GE(ranAt, listenedAt) << "the line ran before anything listened";
    EXPECT_TRUE(m_out.contains("\n-connect\n" + editor.address() + "\nbox.map\n")) << m_out.toStdString();
    EXPECT_EQ(m_err, "");
    EXPECT_EQ(editor.connections(), std::vector { kWholeHold })
        << "the console's one connection is its hold of the editor's build, never a probe";
}

TEST_F(ConnectWait, runsTheLineAfterTwoSecondsWhenNothingListensAndSaysSo)
{
    // Never told to listen: it only supplies an address where nothing answers.
    EditorPort nobody;
    start({ "-connect " + nobody.address() + " box.map" });
    finish();

    // m_clock starts before the process does, so the time covers the console's start as well as
    // its wait. The bound leaves 100 ms of slack below the 2 s.
    EXPECT_GE(m_elapsedMs, 1900); // the console's own wait; how much longer is bench/waits_bench's
    EXPECT_EQ(m_err,
        "vantrel-console: nothing listens on " + nobody.address() + " after 2 s; running the line anyway\n");
    EXPECT_TRUE(m_out.endsWith("\nbox.map\n")) << m_out.toStdString();
}

TEST_F(ConnectWait, waitsForNoLineWithoutConnectNorForAnAddressAlreadyListening)
{
    EditorPort editor;
    ASSERT_TRUE(editor.listen());
    // The port already listens, so the middle line finds it at once; the lines around it have no
    // -connect and nothing to wait for.
    start({ "-vis box.bsp", "-connect " + editor.address() + " box.map", "-light box.bsp" });
    finish();

    EXPECT_EQ(m_err, "") << "a line waited"; // how long the lines took is bench/waits_bench's
    EXPECT_TRUE(m_out.endsWith("\n-light\nbox.bsp\n")) << m_out.toStdString();
    // Three lines ran, yet the editor sees a single connection, with the hold's first and last
    // words on it.
    EXPECT_EQ(editor.connections(), std::vector { kWholeHold });
}

} // namespace
