/*
 * Tests vantrel-console from its parser up to its behaviour on a terminal. parseLine() and
 * splitScriptLines() are called directly on tables of text. The ConsoleProgram tests write
 * tessark.bat into the fixture's game folder, run the real program there and compare its output,
 * its messages and its exit status. The last two tests start it on a pseudo-terminal with forkpty
 * instead, since waiting for a key and the terminal's modes cannot be seen through pipes; they
 * follow the output with readUntil().
 */
#include "ConsoleProgram.h"
#include "LineParser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace tessark::console;

namespace {

using Words = std::vector<std::string>;

// What parseLine() must make of one script line. Rows without a redirection leave `redirect` out
// and so expect nullopt.
struct LineCase {
    const char* name;
    std::string line;
    LineKind kind;
    Words words;
    std::optional<Redirect> redirect = std::nullopt;
};

// The flag in Redirect is true for `>>` (append) and false for `>` (truncate). A redirection needs
// no blank before it, may stand between arguments and is not one of the words: `prog >a.txt more`
// gives the words prog and more and the target a.txt. Inside quotes `>` is plain text, and a
// backslash is plain everywhere, so Windows paths come through unchanged.
const LineCase lineCases[] = {
    { "empty", "", LineKind::Empty, {} },
    { "only blanks", " \t  ", LineKind::Empty, {} },
    { "pause", "pause", LineKind::Pause, {} },
    { "pause in capitals with blanks", "  PAUSE ", LineKind::Pause, {} },
    { "pause ignores its arguments", "Pause now", LineKind::Pause, {} },
    { "a word beginning with pause is a program", "pauser", LineKind::Command, { "pauser" } },
    { "quoted stage line", R"("/games/q3/q3map" -vis "/games/q3/maps/x.bsp")", LineKind::Command,
        { "/games/q3/q3map", "-vis", "/games/q3/maps/x.bsp" } },
    { "two blanks give no empty word", R"("/q/q3map" -threads  "x.bsp")", LineKind::Command,
        { "/q/q3map", "-threads", "x.bsp" } },
    { "game line with two blanks before +devmap",
        R"("/q/quake3" +set g_gametype 0 +set bot_enable 1  +devmap "dm1")", LineKind::Command,
        { "/q/quake3", "+set", "g_gametype", "0", "+set", "bot_enable", "1", "+devmap", "dm1" } },
    { "append right after a closing quote", R"("/q/q3map" "/q/maps/dm1.map">>junk.txt)", LineKind::Command,
        { "/q/q3map", "/q/maps/dm1.map" }, Redirect { "junk.txt", true } },
    { "truncate after a blank", "prog arg >out.txt", LineKind::Command, { "prog", "arg" },
        Redirect { "out.txt", false } },
    { "quoted target with a blank", R"(prog >> "my log.txt")", LineKind::Command, { "prog" },
        Redirect { "my log.txt", true } },
    { "words after the target are arguments", "prog >a.txt more", LineKind::Command, { "prog", "more" },
        Redirect { "a.txt", false } },
    { "the last redirection counts", "prog >a.txt >>b.txt", LineKind::Command, { "prog" },
        Redirect { "b.txt", true } },
    { "only a redirection", ">junk.txt", LineKind::Command, {}, Redirect { "junk.txt", false } },
    { "> inside quotes is text", R"(prog "a>b" ">>c")", LineKind::Command, { "prog", "a>b", ">>c" } },
    { "blanks and UTF-8 in paths", "\"/home/jörg/Quake III/q3map\" \"/home/jörg/Quake III/maps/düne.map\"",
        LineKind::Command, { "/home/jörg/Quake III/q3map", "/home/jörg/Quake III/maps/düne.map" } },
    { "Latin-1 bytes pass through", "\"/q/caf\xe9 map\" \xe9t\xe9", LineKind::Command,
        { "/q/caf\xe9 map", "\xe9t\xe9" } },
    { "backslashes are plain characters",
        R"("C:\Quake3\q3map.exe" -connect 127.0.0.1:39000 "C:\Quake3\x.map")", LineKind::Command,
        { R"(C:\Quake3\q3map.exe)", "-connect", "127.0.0.1:39000", R"(C:\Quake3\x.map)" } },
    { "unterminated quote runs to the end", R"(prog "open end >>x)", LineKind::Command,
        { "prog", "open end >>x" } },
    { "quotes inside a word join it", R"(a"b c"d)", LineKind::Command, { "ab cd" } },
    { "an empty pair of quotes is an empty word", R"(prog "" x)", LineKind::Command, { "prog", "", "x" } },
    { "tabs separate", "prog\targ", LineKind::Command, { "prog", "arg" } },
    { "no expansion of any kind", "prog * $HOME ~ %PATH% a;b a|b", LineKind::Command,
        { "prog", "*", "$HOME", "~", "%PATH%", "a;b", "a|b" } },
};

TEST(ConsoleLineParser, parsesTheTable)
{
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.name);
        const ParsedLine parsed = parseLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.words, c.words);
        EXPECT_EQ(parsed.redirect, c.redirect);
        // Even the odd rows, such as the quote left open or the line with only a redirection, are
        // valid and carry no error.
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    }
}

TEST(ConsoleLineParser, rejectsAnEmptyRedirectTarget)
{
    // In `prog >>>x` the first two signs are the append and the third stands where the name should
    // begin, so the name is empty. `>""` is refused too, although an empty pair of quotes is a
    // valid word as an argument.
    for (const char* line : { "prog >>", "prog >", "prog > ", R"(prog >"")", "prog >>>x", R"("a">>)" }) {
        SCOPED_TRACE(line);
        const ParsedLine parsed = parseLine(line);
        EXPECT_EQ(parsed.kind, LineKind::Invalid);
        EXPECT_NE(parsed.error.find("no file name after"), std::string::npos) << parsed.error;
        // An invalid line gives neither words nor a redirection, so a caller that overlooked
        // `kind` would find no command in it.
        EXPECT_TRUE(parsed.words.empty());
        EXPECT_FALSE(parsed.redirect);
    }
}

// CR LF is one line end, but LF CR is two, which is why "a\n\rb" has an empty line in the middle.
// A line end at the end of the text adds no empty line after it. Empty lines within the text are
// kept, as the line numbers in messages depend on them.
TEST(ConsoleLineParser, splitsScriptLines)
{
    using Lines = std::vector<std::string_view>;
    const struct {
        std::string_view text;
        Lines lines;
    } cases[] = {
        { "", {} },
        { "a\r\nb\r\n", { "a", "b" } },
        { "a\nb", { "a", "b" } },
        { "a\r\n\r\nb", { "a", "", "b" } },
        { "a\r", { "a" } },
        { "a lone CR ends a line too: a\rb\r\n", { "a lone CR ends a line too: a", "b" } },
        { "a\rb", { "a", "b" } },
        { "a\r\rb", { "a", "", "b" } },
        { "a\n\rb", { "a", "", "b" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(splitScriptLines(c.text), c.lines);
    }
}

TEST_F(ConsoleProgram, runsEachLineShowingItAndGoesOnAfterFailures)
{
    // The tool's path holds blanks, in the folder and in the file name, so it has to be quoted to
    // stay one word.
    const QByteArray q = "\"" + tool() + "\"";
    const QByteArray lines[] = {
        q + " hello \"two  words\" caf\xe9",
        "",
        q + " --exit 3 failing",
        q + " \"" + game() + "/maps/dm1.map\">>junk.txt",
        q + " \"second, with comma\">>\"junk.txt\"",
        q + " gone>out.txt",
        q + " kept>out.txt",
        "\"/nonexistent/q3map\" -info x",
        q + " x >>",
        "pause",
        q + " last",
    };
    QByteArray script;
    for (const QByteArray& line : lines)
        script += line + "\r\n";

    const Run r = run(script);

    const QByteArray prompt = game() + ">";
    const QByteArray expectedOut = prompt + lines[0] + "\nhello\ntwo  words\ncaf\xe9\n" //
        + prompt + lines[2] + "\nfailing\n" //
        + prompt + lines[3] + "\n" //
        + prompt + lines[4] + "\n" //
        + prompt + lines[5] + "\n" //
        + prompt + lines[6] + "\n" //
        + prompt + lines[7] + "\n" //
        + prompt + lines[8] + "\n" //
        + prompt + "pause\nPress any key to continue . . .\n" //
        + prompt + lines[10] + "\nlast\n";
    EXPECT_EQ(r.out, expectedOut);
    EXPECT_EQ(r.exitCode, 0);
    // Both lines are there, so the second `>>` added to the file; in out.txt only "kept" is left,
    // so the second `>` emptied it first.
    EXPECT_EQ(readGameFile("junk.txt"), game() + "/maps/dm1.map\nsecond, with comma\n");
    EXPECT_EQ(readGameFile("out.txt"), "kept\n");
    EXPECT_TRUE(r.err.contains(q + " exited with status 3")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot run \"/nonexistent/q3map\": No such file or directory"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("no file name after \">>\"")) << r.err.toStdString();
}

TEST_F(ConsoleProgram, aLineWithANulIsReportedAndSkippedAndALoneCrEndsALine)
{
    const QByteArray q = "\"" + tool() + "\"";
    // The NUL is added as a byte array of length 1, because a string literal with a NUL inside
    // would be cut there when converted.
    const QByteArray nul = q + " cut" + QByteArray(1, '\0') + "rest";
    const Run r = run(q + " first\r" + nul + "\r\n" + q + " third\r" + q + " fourth");
    const QByteArray prompt = game() + ">";
    // The NUL is shown as a backslash and a zero, and nothing follows that line, as the tool was
    // not started. The lone CR after "first" and the one after "third" end their lines just as CR
    // LF does.
    EXPECT_EQ(r.out,
        prompt + q + " first\nfirst\n" //
            + prompt + q + " cut\\0rest\n" //
            + prompt + q + " third\nthird\n" //
            + prompt + q + " fourth\nfourth\n");
    EXPECT_TRUE(r.err.contains("cannot run this line: it holds a NUL byte")) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("\ncut\n")) << "the line did not run with its argument cut short";
    EXPECT_EQ(r.exitCode, 0);
}

// A pause or a blank line leaves the status as it was, so `--exit 5` followed by a pause still
// gives 5. With no command at all it is 0, and a command that cannot be started counts as 127.
TEST_F(ConsoleProgram, exitsWithTheStatusOfTheLastCommand)
{
    const QByteArray q = "\"" + tool() + "\"";
    const struct {
        const char* name;
        QByteArray script;
        int exitCode;
    } cases[] = {
        { "empty script", "", 0 },
        { "only blank lines and a pause", "\r\n  \r\npause\r\n", 0 },
        { "last fails", q + " ok\r\n" + q + " --exit 4\r\n", 4 },
        { "a pause keeps the status", q + " --exit 5\r\npause\r\n", 5 },
        { "last cannot start", q + " ok\r\n/nonexistent/tool\r\n", 127 },
        { "last succeeds after a failure", q + " --exit 4\r\n" + q + " ok\r\n", 0 },
        { "LF line ends and no final end", q + " --exit 6\n" + q + " --exit 7", 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.script).exitCode, c.exitCode);
    }
}

TEST_F(ConsoleProgram, looksUpABareNameOnPath)
{
    const QString bin = QFileInfo(QStringLiteral(TESSARK_STANDIN)).absolutePath();
    const QString name = QFileInfo(QStringLiteral(TESSARK_STANDIN)).fileName();
    const Run found = run(name.toUtf8() + " from-path\r\n", { "PATH=" + bin });
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_TRUE(found.out.endsWith("\nfrom-path\n")) << found.out.toStdString();

    const Run missing = run("tessark-no-such-program x\r\n", { "PATH=" + bin });
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_TRUE(missing.err.contains("cannot run \"tessark-no-such-program\"")) << missing.err.toStdString();
}

TEST_F(ConsoleProgram, marksThatItBeganAndKeepsTheMarkFromItsCommands)
{
    const QString marker = m_temp.filePath(QStringLiteral("begun"));
    // `env` prints the environment that a command receives, which shows whether the variable was
    // passed on.
    const Run r = run("env\r\n", { "VANTREL_CONSOLE_BEGUN=" + marker });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QFile::exists(marker));
    // Proves that `env` ran and printed its list; without this the absence checked next would mean
    // nothing.
    EXPECT_TRUE(r.out.contains("\nPATH=")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("VANTREL_CONSOLE_BEGUN")) << r.out.toStdString();
}

TEST_F(ConsoleProgram, refusesAWrongUse)
{
    // Options must come before the file, may not be repeated, must be spelled exactly and need
    // exactly one file after them. This test writes no script, so the refusal has to come from the
    // arguments alone.
    const QStringList wrongUses[] = {
        {},
        { "--stop-on-error" },
        { "a.bat", "b.bat" },
        { "--stop-on-error", "a.bat", "b.bat" },
        { "--stop-on-eror", "tessark.bat" },
        { "tessark.bat", "--stop-on-error" },
        { "--first-failure-status", "--first-failure-status", "tessark.bat" },
        { "--pause-only-on-terminal" },
        { "--pause-only-on-terminal", "tessark.bat", "--stop-on-error" },
    };
    for (const QStringList& arguments : wrongUses) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Run r = runConsole(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith(
            "Usage: vantrel-console [--stop-on-error] [--first-failure-status] "
            "[--pause-only-on-terminal]\n                       [--report-to SOCKET] FILE\n"))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Help that was asked for goes to standard output with status 0, unlike the usage text after
    // an error.
    const Run help = runConsole({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("  --stop-on-error  ")) << help.out.toStdString();
}

TEST_F(ConsoleProgram, stopOnErrorEndsTheScriptAtTheFirstFailingLineAfterAKey)
{
    const QByteArray q = "\"" + tool() + "\"";
    const QByteArray signal = QByteArray::number(SIGTERM);
    const struct {
        const char* name;
        QByteArray line; // the second of four
        // Empty where the tool never starts: with an output file that cannot be opened or a line
        // that cannot be parsed, "second" is not printed either.
        QByteArray output; // what the line itself prints on standard output
        // The console's status for the line: the tool's own, 127 when it cannot start, 128 plus
        // the signal's number (143 for SIGTERM), or 1 when the console itself could not open the
        // file or parse the line.
        int status;
        QByteArray report; // the console's own message about the line
    } cases[] = {
        { .name = "exits with a status other than 0",
            .line = q + " --exit 3 second",
            .output = "second\n",
            .status = 3,
            .report = q + " exited with status 3" },
        { .name = "cannot start",
            .line = "\"/nonexistent/q3map\" -vis \"/g/maps/box.bsp\"",
            .output = "",
            .status = 127,
            .report = "cannot run \"/nonexistent/q3map\": No such file or directory" },
        { .name = "ended by a signal",
            .line = q + " --signal " + signal + " second",
            .output = "second\n",
            .status = 128 + SIGTERM,
            .report = q + " was ended by signal " + signal },
        { .name = "its output file cannot be opened",
            .line = q + " second >>\"/nonexistent dir/junk.txt\"",
            .output = "",
            .status = 1,
            .report = "cannot open \"/nonexistent dir/junk.txt\" for writing" },
        { .name = "cannot be parsed",
            .line = q + " second >>",
            .output = "",
            .status = 1,
            .report = "cannot run this line: no file name after \">>\"" },
    };
    const QByteArray prompt = game() + ">";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray lines[] = { q + " first", c.line, "pause", q + " last" };
        const QByteArray script
            = lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n";
        // Up to here both runs print the same; what follows is where they part.
        const QByteArray untilTheFailure
            = prompt + lines[0] + "\nfirst\n" + prompt + lines[1] + "\n" + c.output;

        const Run stopped = runStoppingOnError(script);
        // The prompt for a key follows the failing line directly, with no "pause" shown before it,
        // so it comes from the stop and not from the script.
        EXPECT_EQ(stopped.out, untilTheFailure + "Press any key to continue . . .\n");
        EXPECT_EQ(stopped.exitCode, c.status);
        EXPECT_TRUE(stopped.err.contains(c.report)) << stopped.err.toStdString();
        // These two messages must be the last on standard error, which also shows that no later
        // line reported anything.
        EXPECT_TRUE(stopped.err.endsWith("\nvantrel-console: line 2 failed with status "
            + QByteArray::number(c.status) + ": " + lines[1]
            + "\nvantrel-console: stopped; the rest of the script does not run.\n"))
            << stopped.err.toStdString();

        // Without the option the script goes on through its own pause to the last line, whose
        // success makes the exit status 0.
        const Run wentOn = run(script);
        EXPECT_EQ(wentOn.out,
            untilTheFailure + prompt + "pause\nPress any key to continue . . .\n" + prompt + lines[3]
                + "\nlast\n");
        EXPECT_EQ(wentOn.exitCode, 0);
        EXPECT_TRUE(wentOn.err.contains(c.report)) << wentOn.err.toStdString();
        EXPECT_FALSE(wentOn.err.contains("failed with status")) << wentOn.err.toStdString();
        EXPECT_FALSE(wentOn.err.contains("stopped")) << wentOn.err.toStdString();
    }
}

TEST_F(ConsoleProgram, stopOnErrorChangesNothingWhenEveryLineSucceeds)
{
    const QByteArray q = "\"" + tool() + "\"";
    // Holds lines that might be mistaken for failures: an explicit status 0, a blank line, a pause
    // and a redirection with no command.
    const QByteArray script
        = q + " first\r\n" + q + " --exit 0 second>junk.txt\r\n\r\npause\r\n>out.txt\r\n" + q + " last\r\n";
    const Run stopping = runStoppingOnError(script);
    const Run plain = run(script);
    EXPECT_EQ(stopping.exitCode, 0);
    EXPECT_EQ(stopping.err, "");
    // The output with the option must match the run without it byte for byte, so the option adds
    // no text of its own when nothing fails.
    EXPECT_EQ(stopping.out, plain.out);
    EXPECT_TRUE(stopping.out.endsWith("\nlast\n")) << stopping.out.toStdString();
    // Both runs wrote this file, and it holds the word once because `>` truncates.
    EXPECT_EQ(readGameFile("junk.txt"), "second\n");
}

TEST_F(ConsoleProgram, stopOnErrorNumbersTheLinesAsTheyAreSplit)
{
    const QByteArray q = "\"" + tool() + "\"";
    // Lines: an empty one, "ok", an empty one between LF and CR, the failing one, one more.
    const Run r = runStoppingOnError("\r\n" + q + " ok\n\r  " + q + " --exit 5\r" + q + " never\r\n");
    EXPECT_EQ(r.exitCode, 5);
    // Blank lines count, so the failing line is number 4. It is quoted as written: of the three
    // blanks after the colon, one belongs to the message and two to the script line.
    EXPECT_TRUE(r.err.contains("vantrel-console: line 4 failed with status 5:   " + q + " --exit 5\n"))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("never")) << r.out.toStdString();
}

// Reads from `fd` until `text` has arrived or `ms` milliseconds have passed.
bool readUntil(int fd, QByteArray& seen, const QByteArray& text, int ms)
{
    // A fixed end time keeps the limit for the whole call, however many small pieces the output
    // comes in.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // `seen` belongs to the caller and keeps growing from call to call, so text that came with an
    // earlier read is found at once, without waiting.
    while (!seen.contains(text)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p { fd, POLLIN, 0 };
        // A timeout (0) and an interrupted call (-1) both go back to the top, where the time left
        // decides whether to go on.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // On Linux, reading a pseudo-terminal's master fails once the program's side is closed, so
        // an error is taken as the end of the output, like 0.
        if (n <= 0)
            return false;
        seen.append(buffer, n);
    }
    return true;
}

TEST_F(ConsoleProgram, pauseOnATerminalWaitsForOneKeyAndRestoresTheTerminal)
{
    QFile file(m_game + QStringLiteral("/tessark.bat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pause\r\n\"" + tool() + "\" after-the-key\r\n");
    file.close();
    // Made before the fork, so the child only has to use bytes that are ready.
    const QByteArray game = this->game();

    int master = -1;
    // The child gets the new terminal as its standard input, output and error; the parent reads
    // and types through `master`.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(game.constData()) == 0)
            execl(VANTREL_CONSOLE, VANTREL_CONSOLE, "tessark.bat", static_cast<char*>(nullptr));
        // Reached only if the folder or the program could not be entered or started. _exit ends
        // the copy of the test process without running its exit handlers or flushing its buffers a
        // second time.
        _exit(127);
    }

    QByteArray seen;
    EXPECT_TRUE(readUntil(master, seen, "Press any key to continue . . .", 10000)) << seen.toStdString();
    // Running out of time is the result wanted here. The text is also part of the script line, so
    // merely showing that line before a key is pressed would fail this check.
    EXPECT_FALSE(readUntil(master, seen, "after-the-key", 300)) << "did not wait for a key";
    termios during {};
    // Asking the master gives the modes that the console has set on its side. Without ICANON a key
    // arrives with no Enter, and without ECHO it is not printed.
    ASSERT_EQ(tcgetattr(master, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);

    ASSERT_EQ(write(master, "k", 1), 1); // one key, no Enter
    EXPECT_TRUE(readUntil(master, seen, "after-the-key\r\n", 10000)) << seen.toStdString();
    // An echoed key would stand right behind the prompt's last dot.
    EXPECT_FALSE(seen.contains(". . .k")) << "the key was echoed";

    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    termios after {};
    // `master` has to stay open until here, as it is the only way left to read the terminal's
    // modes after the console has ended.
    ASSERT_EQ(tcgetattr(master, &after), 0);
    // Both flags must be set again, or the shell that started the console would be left without
    // echo and line editing.
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), ICANON | ECHO);
    close(master);
}

TEST_F(ConsoleProgram, stopOnErrorOnATerminalWaitsForOneKeyAndRunsNothingMore)
{
    const QByteArray q = "\"" + tool() + "\"";
    // A pause and a command follow the failing line, so going on would show either as a second
    // prompt for a key or as "never-runs".
    writeScript(q + " first\r\n" + q + " --exit 4\r\npause\r\n" + q + " never-runs\r\n");
    const QByteArray game = this->game();

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(game.constData()) == 0)
            execl(VANTREL_CONSOLE, VANTREL_CONSOLE, "--stop-on-error", "tessark.bat",
                static_cast<char*>(nullptr));
        _exit(127);
    }

    QByteArray seen;
    EXPECT_TRUE(readUntil(master, seen, "Press any key to continue . . .", 10000)) << seen.toStdString();
    EXPECT_TRUE(seen.contains("vantrel-console: line 2 failed with status 4: " + q + " --exit 4\r\n"))
        << seen.toStdString();
    // Nothing may come for 300 ms, and the next check wants the prompt to be the very last text,
    // so the console is silent while it waits.
    EXPECT_FALSE(readUntil(master, seen, "never-runs", 300)) << seen.toStdString();
    EXPECT_TRUE(seen.endsWith("Press any key to continue . . .")) << "did not wait for a key";
    int status = -1;
    // With WNOHANG, 0 means that the child is still running; an ended one would give its pid.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended without a key";

    ASSERT_EQ(write(master, "k", 1), 1);
    // Returns false as soon as the console closes the terminal, so the 2 s are used up only if it
    // keeps running. What arrives on the way is collected in `seen` for the next check.
    EXPECT_FALSE(readUntil(master, seen, "never-runs", 2000)) << "ran on: " << seen.toStdString();
    EXPECT_TRUE(seen.endsWith("Press any key to continue . . .\r\n")) << seen.toStdString();
    // It has closed the terminal by now; one that waits on at a later pause must not hang the test.
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A console that had to be ended by the SIGKILL above did not exit by itself, so WIFEXITED is
    // false and the check fails. The 4 is the status of the failing line.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
    close(master);
}

} // namespace
