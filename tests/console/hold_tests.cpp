// The console holding an editor's build open from its first stage to its last: across a pause,
// at a failing line, and not when it is ended.

#include "ConnectWait.h"

#include <csignal>

namespace {

// Plays the editor's side of the connection that the console keeps open while a build runs. An
// EditorPort stands for the editor, start() runs the console on script lines that carry its
// address, and the socket from accept() shows what the console says: the greeting first, "no more
// stages" when it lets go, then the end of the stream. awaitOutput and pressKey drive the
// console's prompts, so a test can look at the socket while the build stands at one.
constexpr char kGreeting[] = "vantrel-console hold\n";

// Reads `fd` until `bytes` have come; false when it closed or stayed silent for `timeoutMs`.
bool readExactly(int fd, const QByteArray& bytes, int timeoutMs)
{
    QByteArray got;
    char byte;
    pollfd p { fd, POLLIN, 0 };
    // One byte at a time, so that anything after the expected bytes stays in the socket for a
    // later readToEnd. The timeout starts anew for each byte. A closed peer makes poll return 1
    // and recv 0, which ends the loop.
    while (got.size() < bytes.size() && poll(&p, 1, timeoutMs) == 1 && recv(fd, &byte, 1, 0) == 1)
        got.append(byte);
    EXPECT_EQ(got, bytes);
    return got == bytes;
}

// Nothing has come on `fd` and it is still open.
bool quietAndOpen(int fd)
{
    pollfd p { fd, POLLIN, 0 };
    // With a timeout of 0 this only looks. Waiting data and a closed peer both make poll report
    // the socket, so 0 rules out both.
    return poll(&p, 1, 0) == 0;
}

class ConsoleHold : public ConnectWait {
protected:
    // Waits until the console has printed `text`.
    bool awaitOutput(const QByteArray& text)
    {
        // Searches all output so far, so a text split over two reads is still found. For the same
        // reason a second wait for a prompt already seen returns at once.
        while (!m_seen.contains(text)) {
            if (!m_console.waitForReadyRead(20000))
                return false;
            m_seen += m_console.readAllStandardOutput();
        }
        return true;
    }
    void pressKey()
    {
        m_console.write("x");
        // No event loop runs here, so the wait is what pushes the key out of QProcess's buffer.
        EXPECT_TRUE(m_console.waitForBytesWritten(10000));
    }
    QByteArray m_seen;
};

} // namespace

TEST_F(ConsoleHold, holdsTheBuildFromTheFirstStageToTheLastAcrossAPause)
{
    EditorPort editor;
    ASSERT_TRUE(editor.listen());
    const QByteArray connect = " -connect " + editor.address() + " box.map";
    // The vis line is the last one with -connect; the light line after it goes without, so vis is
    // the stage the hold must reach.
    start({ "--started \"" + startedFile("bsp") + "\"" + connect, "pause",
              "--started \"" + startedFile("vis") + "\" -vis" + connect, "-light box.bsp" },
        true);
    const int hold = editor.accept(20000);
    ASSERT_GE(hold, 0) << "the console held no build";
    ASSERT_TRUE(readExactly(hold, kGreeting, 20000));
    ASSERT_TRUE(awaitOutput("Press any key to continue . . ."));
    EXPECT_TRUE(quietAndOpen(hold)) << "the build was let go during the pause";
    EXPECT_EQ(startedAt("vis"), -1);

    pressKey();
    EXPECT_TRUE(readExactly(hold, "no more stages\n", 20000));
    // Read after the word has come, so a stage that started before the release has a smaller or
    // equal time.
    const long long releasedAt = monotonicNanoseconds();
    EXPECT_EQ(EditorPort::readToEnd(hold, 20000), "") << "the hold closes after its word";
    finish();
    EXPECT_LE(startedAt("vis"), releasedAt) << "let go before its last stage ran";
    // accept() already took the one hold, so a connection made later by the vis line would show up
    // here.
    EXPECT_EQ(editor.connections(), std::vector<QByteArray> {}) << "one hold for the whole build";
    EXPECT_EQ(m_err, "");
}

TEST_F(ConsoleHold, aStopAtAFailingLineLetsTheBuildGoBeforeItsKey)
{
    EditorPort editor;
    ASSERT_TRUE(editor.listen());
    const QByteArray connect = " -connect " + editor.address() + " box.map";
    m_arguments = { QStringLiteral("--stop-on-error") };
    start({ "--exit 1" + connect, "-vis" + connect }, true);
    const int hold = editor.accept(20000);
    ASSERT_GE(hold, 0);
    // The whole hold must arrive before pressKey below; a console that let go only after its key
    // would run into the timeout.
    EXPECT_TRUE(readExactly(hold, kWholeHold, 20000)) << "no word while the console waits for its key";
    ASSERT_TRUE(awaitOutput("Press any key to continue . . ."));
    pressKey();
    ASSERT_TRUE(m_console.waitForFinished(20000));
    EXPECT_EQ(m_console.exitCode(), 1);
}

TEST_F(ConsoleHold, aConsoleThatIsEndedClosesItsHoldWithoutTheWord)
{
    EditorPort editor;
    ASSERT_TRUE(editor.listen());
    const QByteArray connect = " -connect " + editor.address() + " box.map";
    start({ connect, "pause", "-vis" + connect }, true);
    const int hold = editor.accept(20000);
    ASSERT_GE(hold, 0);
    ASSERT_TRUE(readExactly(hold, kGreeting, 20000));
    ASSERT_TRUE(awaitOutput("Press any key to continue . . ."));
    ::kill(pid_t(m_console.processId()), SIGKILL);
    // SIGKILL leaves the console no chance to write. The system closes its socket, so the stream
    // ends with nothing after the greeting.
    EXPECT_EQ(EditorPort::readToEnd(hold, 20000), "");
    ASSERT_TRUE(m_console.waitForFinished(20000));
}

TEST_F(ConsoleHold, waitsOnceForAnAddressNobodyListensOn)
{
    // listen() is not called, so the address is well formed but refuses connections.
    EditorPort nobody;
    const QByteArray connect = " -connect " + nobody.address() + " box.map";
    start({ connect, "-vis" + connect, "-light" + connect });
    finish();
    // Comparing the whole error text proves that the three lines with this address cost one wait
    // and one message.
    EXPECT_EQ(m_err,
        "vantrel-console: nothing listens on " + nobody.address() + " after 2 s; running the line anyway\n");
    EXPECT_TRUE(m_out.endsWith("\n-light\n-connect\n" + nobody.address() + "\nbox.map\n"));
}

TEST_F(ConsoleHold, holdsTheBuildOfEveryLoopbackFormAndSaysWhenAnAddressIsNotUnderstood)
{
    EditorPort second("127.0.0.2");
    ASSERT_TRUE(second.listen());
    EditorPort first;
    ASSERT_TRUE(first.listen());
    const QByteArray port = QByteArray::number(first.port());
    const struct {
        const char* name;
        QByteArray address;
        EditorPort* editor; // none: not understood
    } cases[] = {
        { "another loopback address", second.address(), &second },
        { "localhost in capitals", "LOCALHOST:" + port, &first },
        { "a short form", "127.1:" + port, nullptr },
        { "a number", "0x7f000001:" + port, nullptr },
        { "another machine", "10.0.0.2:" + port, nullptr },
        { "a name", "editor.lan:" + port, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({ "-connect " + c.address + " box.map" });
        finish();
        EXPECT_TRUE(m_out.endsWith("\nbox.map\n")) << "the line ran";
        if (c.editor) {
            EXPECT_EQ(m_err, "");
            EXPECT_EQ(c.editor->connections(), std::vector { kWholeHold });
        } else {
            EXPECT_EQ(m_err.toStdString(),
                "vantrel-console: -connect " + c.address.toStdString()
                    + ": the address was not understood (the console waits for 127.0.0.1, another "
                      "127.x.y.z, localhost, ::1 or [::1], each with a port); running the line at once\n");
        }
        // The understood cases took their connection above, so both lists must be empty again: no
        // second hold, and none on the wrong editor.
        EXPECT_EQ(first.connections(), std::vector<QByteArray> {});
        EXPECT_EQ(second.connections(), std::vector<QByteArray> {});
        m_console.close();
    }
}
