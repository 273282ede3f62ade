// The console as make, CI or an editor's tool task run it: the first failure's status, and
// pauses that do not wait for a key that no terminal will give.
#include "ConsoleProgram.h"

#include <csignal>

namespace {

TEST_F(ConsoleProgram, firstFailureStatusIsTheFirstFailingLinesWhateverFollows)
{
    const QByteArray q = "\"" + tool() + "\"";
    const struct {
        const char* name;
        QByteArray lines; // between a first line that succeeds and a last one
        int status; // with --first-failure-status
    } cases[] = {
        { .name = "no line fails", .lines = q + " second\r\n", .status = 0 },
        { .name = "one line fails", .lines = q + " --exit 3 second\r\n", .status = 3 },
        { .name = "the first of two failures counts",
            .lines = q + " --exit 3 second\r\n" + q + " --exit 5 third\r\n",
            .status = 3 },
        { .name = "a line that cannot start",
            .lines = "\"/nonexistent/q3map\" -vis x.bsp\r\n",
            .status = 127 },
        { .name = "a signal",
            .lines = q + " --signal " + QByteArray::number(SIGTERM) + "\r\n",
            .status = 128 + SIGTERM },
        { .name = "a line that cannot be parsed", .lines = q + " second >>\r\n", .status = 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray script = q + " first\r\n" + c.lines + q + " last\r\n";
        const Run plain = run(script);
        EXPECT_EQ(plain.exitCode, 0); // the last command's, as always
        const Run first = runConsole({ "--first-failure-status", "tessark.bat" });
        EXPECT_EQ(first.exitCode, c.status);
        // Every line still runs.
        EXPECT_EQ(first.out, plain.out);
        EXPECT_TRUE(first.out.endsWith("\nlast\n")) << first.out.toStdString();
        const Run stopping = runConsole({ "--stop-on-error", "--first-failure-status", "tessark.bat" });
        EXPECT_EQ(stopping.exitCode, c.status);
    }
}

TEST_F(ConsoleProgram, pausesDoNotWaitOnAnInputThatIsNoTerminal)
{
    const QByteArray q = "\"" + tool() + "\"";
    const QByteArray notWaiting
        = "Press any key to continue . . . not waiting: the input is not a terminal\n";
    m_inputHeldOpen = true; // a key never comes: a wait would not end
    writeScript(q + " first\r\npause\r\n" + q + " --exit 4 second\r\n" + q + " last\r\n");
    const Run through = runConsole({ "--pause-only-on-terminal", "--first-failure-status", "tessark.bat" });
    EXPECT_EQ(through.exitCode, 4);
    EXPECT_EQ(through.out,
        game() + ">" + q + " first\nfirst\n" + game() + ">pause\n" + notWaiting + game() + ">" + q
            + " --exit 4 second\nsecond\n" + game() + ">" + q + " last\nlast\n");

    const Run stopped = runConsole({ "--pause-only-on-terminal", "--stop-on-error", "tessark.bat" });
    EXPECT_EQ(stopped.exitCode, 4);
    EXPECT_TRUE(stopped.out.endsWith("second\n" + notWaiting)) << stopped.out.toStdString();
    EXPECT_FALSE(stopped.out.contains("last")) << stopped.out.toStdString();
}

} // namespace
