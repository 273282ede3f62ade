// vantrel-console on a terminal: the status line, the title, the result, and the tool's bytes
// reaching the terminal or junk.txt unchanged; through a pipe, the lines as before.
#include "ConsoleProgram.h"
#include "TerminalRun.h"

using tessark::testing::shownOnTerminal;
using tessark::testing::statusLines;
using tessark::testing::TerminalRun;

namespace {

class ConsoleOnTerminal : public ConsoleProgram {
protected:
    std::string q() const { return "\"" + tool().toStdString() + "\""; }

    std::unique_ptr<TerminalRun> start(const std::string& script, std::vector<std::string> options = {})
    {
        writeScript(QByteArray::fromStdString(script));
        options.insert(options.begin(), VANTREL_CONSOLE);
        options.push_back("tessark.bat");
        auto run = std::make_unique<TerminalRun>(game().toStdString(), options,
            std::vector<std::string> { "XDG_STATE_HOME=" + m_temp.filePath("state").toStdString() });
        EXPECT_TRUE(run->started());
        return run;
    }

    static QByteArray fill(int size)
    {
        QByteArray bytes;
        for (int k = 0; k < size; ++k)
            bytes += char(k % 251);
        return bytes;
    }
};

TEST_F(ConsoleOnTerminal, junkTxtGetsEveryByteTheToolWroteOnATerminalAndThroughAPipe)
{
    const std::string line = q() + " -light --fill 300000 \"x.bsp\">>junk.txt\r\n";
    auto run = start(line + line);
    EXPECT_EQ(run->finish(30000), 0) << run->seen();
    // The line's word "-light" and its file name come first: the stand-in prints its arguments.
    const QByteArray once = "-light\n" + fill(300000) + "x.bsp\n";
    EXPECT_TRUE(readGameFile("junk.txt") == once + once) << "junk.txt differs on a terminal";
    EXPECT_NE(run->seen().find("[LIGHT] done in"), std::string::npos) << run->seen();

    QFile::remove(m_game + "/junk.txt");
    const Run piped = this->run(QByteArray::fromStdString(line + line));
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(readGameFile("junk.txt") == once + once) << "junk.txt differs through a pipe";
    // Not a terminal: the lines as before, no status, no title, no result.
    EXPECT_EQ(piped.out,
        game() + ">" + QByteArray::fromStdString(line.substr(0, line.size() - 2)) + "\n" + game() + ">"
            + QByteArray::fromStdString(line.substr(0, line.size() - 2)) + "\n");
}

TEST_F(ConsoleOnTerminal, theStatusLineAndTitleFollowTheCountersWithLogOnAndOff)
{
    const std::string counter = "\"0...1...2...3...4...5...6...7...8...9... (3)\"";
    for (const bool logged : { false, true }) {
        SCOPED_TRACE(logged ? "Log on" : "Log off");
        QFile::remove(m_game + "/junk.txt");
        auto run = start(q() + " -vis \"--- PassagePortalFlow (1364) ---\" " + counter + " \"arena.bsp\""
            + (logged ? ">>junk.txt" : "") + "\r\n");
        EXPECT_EQ(run->finish(30000), 0) << run->seen();
        const std::string& seen = run->seen();
        bool hundred = false;
        int last = -1;
        for (const std::string& status : statusLines(seen)) {
            const size_t percent = status.find('%');
            if (status.rfind("[VIS] PassagePortalFlow (1364)", 0) != 0 || percent == std::string::npos)
                continue;
            const int value = std::stoi(status.substr(percent - 3, 3));
            EXPECT_GE(value, last) << status;
            last = value;
            hundred = hundred || value == 100;
        }
        EXPECT_TRUE(hundred) << seen;
        EXPECT_NE(seen.find("\033]0;VIS 100% \u2014 arena\007"), std::string::npos) << seen;
        // The tool's own lines: on the terminal as written (no CR added), or only in the file.
        const std::string text
            = "-vis\n--- PassagePortalFlow (1364) ---\n0...1...2...3...4...5...6...7...8...9... (3)\n";
        // Between two of its lines the status line may have been drawn and cleared again.
        EXPECT_EQ(shownOnTerminal(seen).find(text) != std::string::npos, !logged) << seen;
        EXPECT_EQ(readGameFile("junk.txt").contains(QByteArray::fromStdString(text + "arena.bsp\n")), logged);
        EXPECT_NE(seen.find("--- Build of arena ---\n  line 1   VIS  done  0:00\n"), std::string::npos)
            << seen;
    }
}

TEST_F(ConsoleOnTerminal, aFailedBuildWaitsForAKeyAfterItsResultAndADoneOneDoesNot)
{
    auto failed = start(q() + " first\r\n" + q() + " --exit 3\r\n");
    ASSERT_TRUE(failed->readUntil("Press any key to continue . . .", 30000)) << failed->seen();
    const std::string& seen = failed->seen();
    const size_t result = seen.find("--- Build ---");
    ASSERT_NE(result, std::string::npos) << seen;
    EXPECT_NE(seen.find("  line 2   q3 map  failed (status 3)", result), std::string::npos) << seen;
    EXPECT_NE(seen.find("\033]0;build: failed\007"), std::string::npos) << seen;
    EXPECT_FALSE(failed->readUntil(". . .\n", 300)) << "ended without a key";
    failed->send("k");
    EXPECT_EQ(failed->finish(30000), 3);

    auto done = start(q() + " first\r\n");
    EXPECT_EQ(done->finish(30000), 0) << done->seen();
    EXPECT_NE(done->seen().find("  line 1   q3 map  done  0:00\n"), std::string::npos) << done->seen();
    EXPECT_EQ(done->seen().find("Press any key"), std::string::npos) << done->seen();

    // A pause of the script after the failing line is the wait: no second one.
    auto paused = start(q() + " --exit 2\r\npause\r\n");
    ASSERT_TRUE(paused->readUntil("Press any key to continue . . .", 30000)) << paused->seen();
    paused->send("k");
    EXPECT_EQ(paused->finish(30000), 2);
    EXPECT_EQ(paused->seen().find("Press any key"), paused->seen().rfind("Press any key")) << paused->seen();
}

} // namespace
