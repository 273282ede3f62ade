// radiant-host hearing a whole build that vantrel-console runs: the stages on either side of a
// pause, the end the console says, a console that is ended, a compiler that never connects.

#include "ListeningFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tessark::testing;

namespace {

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ConsoleHeldBuild : public Listening {
protected:
    void TearDown() override
    {
        console.reset();
        Listening::TearDown();
    }

    // vantrel-console running `lines` in the test's folder; its output, errors included, and a
    // key on its input.
    void runScript(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        writeFile(dir + "/tessark.bat", text);
        console
            = std::make_unique<HostProcess>(TESSARK_CONSOLE_PATH, std::vector<std::string> { "tessark.bat" },
                kNoBus, std::vector<std::pair<std::string, std::string>> {}, dir, true);
    }

    // A stage line of the stand-in compiler streaming to `port`.
    std::string stage(int port, const std::string& options = {}) const
    {
        return "\"" + dir + "/q3map.exe\" " + options + "-connect 127.0.0.1:" + std::to_string(port) + " \""
            + map + "\"";
    }

    std::unique_ptr<HostProcess> console;
};

} // namespace

TEST_F(ConsoleHeldBuild, TheStagesOnEitherSideOfAPauseAreOneBuild)
{
    // Its own wait for a next stage is short: the pause outlasts it many times.
    startHost({ "--map", map }, 300);
    const int port = listen();
    ASSERT_GT(port, 0);
    runScript({ stage(port), "pause", stage(port, "-vis ") });
    ASSERT_TRUE(console->readUntil("Press any key to continue . . .", 20000)) << console->output();
    ASSERT_TRUE(host->readUntil("[listen] stage 1 closed\n", 20000)) << host->output();
    EXPECT_EQ(host->readUntil("[listen] build over", 1500), std::nullopt) << "the build ended in the pause";

    console->send("");
    const std::string rest = untilStatus();
    EXPECT_TRUE(endsWith(rest,
        "[listen] stage 2 connected\n[q3map] q3map.exe stand-in, 4 arguments\n[q3map] streaming to the "
        "editor\n"
        "[listen] stage 2 closed\n[listen] build over, status 0 (ok)\n"))
        << rest;
    const auto exit = console->waitForExit(20000);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 0);
    EXPECT_EQ(host->finish(), 0);
}

// The listener's own wait is a minute: each build ends on the console's word, long before.
TEST_F(ConsoleHeldBuild, TheConsoleSaysWhenTheLastStageHasRun)
{
    const struct {
        const char* name;
        bool compilerConnects;
        std::string end;
    } cases[] = {
        { "its last stage ran", true, "[listen] stage 1 closed\n[listen] build over, status 0 (ok)\n" },
        { "its compiler never connected", false, "[listen] build over, status 1 (no connection)\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startHost({ "--map", map }, 60000);
        const int port = listen();
        ASSERT_GT(port, 0);
        runScript(
            { c.compilerConnects ? stage(port) : "/bin/true -connect 127.0.0.1:" + std::to_string(port) });
        const std::string console = untilStatus();
        EXPECT_TRUE(endsWith(console, c.end)) << console;
        EXPECT_EQ(console.find("[listen] stage"), c.compilerConnects ? 0 : std::string::npos) << console;
        EXPECT_EQ(host->finish(), 0);
    }
}

TEST_F(ConsoleHeldBuild, AConsoleEndedInAPauseEndsTheBuildAfterTheWait)
{
    startHost({ "--map", map }, 300);
    const int port = listen();
    ASSERT_GT(port, 0);
    runScript({ stage(port), "pause", stage(port, "-vis ") });
    ASSERT_TRUE(console->readUntil("Press any key to continue . . .", 20000)) << console->output();
    ASSERT_TRUE(host->readUntil("[listen] stage 1 closed\n", 20000)) << host->output();
    ::kill(pid_t(console->pid()), SIGKILL);
    EXPECT_EQ(untilStatus(),
        "[listen] the build's console ended before its last stage\n[listen] build over, status 0 (ok)\n");
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(ConsoleHeldBuild, AStopOfTheUserEndsTheBuildAsStopped)
{
    // What the console's hold says when Vantrel's "Stop Build" ended it: the build is over at once,
    // and the editor is told it was stopped.
    startHost({ "--map", map }, 60000);
    const int port = listen();
    ASSERT_GT(port, 0);
    runScript({ stage(port), "pause" });
    ASSERT_TRUE(host->readUntil("[listen] stage 1 closed\n", 20000)) << host->output();
    const int hold = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(hold, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string said = "vantrel-console hold\nstopped by the user\n";
    ASSERT_EQ(write(hold, said.data(), said.size()), ssize_t(said.size()));
    close(hold);
    // The script's own console still holds the build until it is ended.
    ::kill(pid_t(console->pid()), SIGKILL);
    const std::string end = untilStatus();
    EXPECT_NE(end.find("[listen] the build was stopped by the user\n"), std::string::npos) << end;
    EXPECT_TRUE(endsWith(end, "[listen] build over, status 2 (error)\n")) << end;
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(ConsoleHeldBuild, TheRealCompilersStagesAcrossAPauseAreOneBuild)
{
    const auto q3map2 = realQ3map2();
    if (!q3map2)
        GTEST_SKIP() << missingToolReason("q3map2");
    writeTestTextures(dir);
    writeFile(map, testMapText(TestMap::Sealed));
    startHost({ "--map", map }, 300);
    const int port = listen();
    ASSERT_GT(port, 0);
    const std::string compile = "\"" + *q3map2 + "\" -fs_basepath \"" + dir + "/\" ";
    const std::string connect = "-connect 127.0.0.1:" + std::to_string(port) + " \"" + map + "\"";
    runScript({ compile + connect + ">junk.txt", "pause", compile + "-vis " + connect + ">>junk.txt" });
    ASSERT_TRUE(console->readUntil("Press any key to continue . . .", 60000)) << console->output();
    const std::optional<std::string> bsp = host->readUntil("[listen] stage 1 closed\n", 60000);
    ASSERT_TRUE(bsp) << host->output();
    EXPECT_NE(bsp->find("[q3map] Writing " + dir + "/maps/dm1.bsp\n"), std::string::npos) << *bsp;
    EXPECT_EQ(host->readUntil("[listen] build over", 1500), std::nullopt) << "the build ended in the pause";

    console->send("");
    const std::string vis = untilStatus();
    EXPECT_NE(vis.find("[listen] stage 2 connected\n"), std::string::npos) << vis;
    EXPECT_NE(vis.find("--- Vis ---"), std::string::npos) << vis;
    EXPECT_TRUE(endsWith(vis, "[listen] stage 2 closed\n[listen] build over, status 0 (ok)\n")) << vis;
    const auto exit = console->waitForExit(60000);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 0);
    EXPECT_EQ(host->finish(), 0);
}
