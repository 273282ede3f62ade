// The socket the consoles tell Vantrel their builds over, driven from plain sockets as the
// console's own link is.
#include "platform/BuildChannel.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using tessark::platform::BuildChannel;

namespace {

// A console's end of the channel.
class Console {
public:
    // Connects at once. After a failure the descriptor is -1 again, which connected() reports and
    // which turns hangUp() into a no-op, so a test may build one on a path where nothing listens.
    explicit Console(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Console() { hangUp(); }
    bool connected() const { return m_fd >= 0; }
    void send(const QByteArray& bytes) const
    {
        // MSG_NOSIGNAL makes sending to a closed connection fail with an error here instead of
        // ending the test program by SIGPIPE.
        ASSERT_EQ(::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    }
    void hangUp()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    // What Vantrel sent, once it is there; empty at its end of the connection.
    QByteArray received() const
    {
        char buffer[64];
        // Does not wait, so callers repeat it through qWaitFor, which lets the event loop run in
        // between. Nothing there yet (-1) and the end of the connection (0) both come out empty.
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    }
    // Whether Vantrel closed its end.
    bool closedByVantrel() const
    {
        char c;
        // Zero means an orderly end; an open connection with nothing to read gives -1. A waiting
        // byte would be taken out and lost to received().
        return recv(m_fd, &c, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_fd = -1;
};

// Writes the channel's three signals into one list, so that their order among each other can be
// compared. The connections hold this object's address, so it must stay where it is while the
// channel may still emit.
struct Heard {
    explicit Heard(BuildChannel& channel)
    {
        QObject::connect(&channel, &BuildChannel::began, [this] { events << QByteArray("began"); });
        QObject::connect(&channel, &BuildChannel::lineReceived, [this](const QByteArray& l) { events << l; });
        QObject::connect(&channel, &BuildChannel::ended, [this] { events << QByteArray("ended"); });
    }
    QList<QByteArray> events;
};

TEST(BuildChannel, passesTheLinesInTheirOrderWithoutTheirEndsUntilTheConsoleCloses)
{
    BuildChannel channel;
    ASSERT_FALSE(channel.path().isEmpty());
    Heard heard(channel);
    const QByteArray longest(BuildChannel::kLineLimit, 'x');
    {
        Console console(channel.path());
        ASSERT_TRUE(console.connected());
        ASSERT_TRUE(QTest::qWaitFor([&] { return channel.connected(); }));
        // A line may come in pieces, and several in one piece.
        console.send("stage bsp\nprog");
        // "began" and "stage bsp" are the two events; "prog" has no end yet and is held back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.events.size() == 2; }));
        // Four lines end in this piece: the rest of "progress 10", an empty one, "result ok" and
        // one of exactly kLineLimit bytes, which is still allowed. That makes six events, with "no
        // end" left over.
        console.send("ress 10\n\nresult ok\n" + longest + "\nno end");
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.events.size() == 6; }));
        EXPECT_TRUE(channel.connected());
    }
    // Leaving the block destroyed the console and so closed its end, which brings the seventh
    // event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.events.size() == 7; }));
    // Gives an event too many, such as one for the unfinished "no end", time to arrive before the
    // lists are compared.
    QTest::qWait(20);
    EXPECT_EQ(heard.events,
        (QList<QByteArray> { "began", "stage bsp", "progress 10", "", "result ok", longest, "ended" }));
    EXPECT_FALSE(channel.connected());
}

TEST(BuildChannel, endsAConnectionWhoseLineIsLongerThanTheLimit)
{
    // The second case has no newline after the long part, so the channel must give up on the
    // length alone and not wait for the line's end.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "a whole line", "first\n" + QByteArray(BuildChannel::kLineLimit + 1, 'x') + "\nafter\n" },
        { "a line not ended yet", "first\n" + QByteArray(BuildChannel::kLineLimit + 1, 'x') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildChannel channel;
        Heard heard(channel);
        Console console(channel.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return channel.connected(); }));
        console.send(c.bytes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !channel.connected(); }));
        // The line before the long one is still passed on; "after" is not, though it came in the
        // same piece.
        EXPECT_EQ(heard.events, (QList<QByteArray> { "began", "first", "ended" }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return console.closedByVantrel(); }));
    }
}

TEST(BuildChannel, aLaterConsoleReplacesTheOneHeardAndAloneIsAskedToStop)
{
    BuildChannel channel;
    Heard heard(channel);
    channel.stop(); // nobody to ask
    Console first(channel.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel.connected(); }));
    first.send("stage bsp\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.events.size() == 2; }));
    Console second(channel.path());
    // The third event is a second "began". No "ended" comes between the two, so a listener must
    // take "began" as a fresh start even while a build is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.events.size() == 3; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.closedByVantrel(); })) << "the first goes on alone";
    second.send("stage vis\n");
    channel.stop();
    QByteArray asked;
    // received() does not wait, so it is asked again until the first bytes are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(asked += second.received()).isEmpty(); }));
    EXPECT_EQ(asked, "stop\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.events.size() == 4; }));
    second.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !channel.connected(); }));
    // The replaced console's end is no end of the build heard.
    EXPECT_EQ(heard.events, (QList<QByteArray> { "began", "stage bsp", "began", "stage vis", "ended" }));
}

TEST(BuildChannel, isTheUsersAloneAndGoesWhenTheProgramEnds)
{
    BuildChannel channel;
    // Kept now, because path() is empty once programEnds() has run and the old place is still to
    // be checked.
    const QString path = channel.path();
    ASSERT_FALSE(path.isEmpty());
    struct stat socketInfo { };
    struct stat folderInfo { };
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &socketInfo), 0);
    ASSERT_EQ(stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folderInfo), 0);
    EXPECT_TRUE(S_ISSOCK(socketInfo.st_mode));
    // The mask 077 covers the rights of group and others; the folder around the socket must be
    // exactly 0700.
    EXPECT_EQ(socketInfo.st_mode & 077, 0u) << "others may connect";
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);
    channel.programEnds();
    EXPECT_TRUE(channel.path().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
    EXPECT_FALSE(Console(path).connected());
}

} // namespace
