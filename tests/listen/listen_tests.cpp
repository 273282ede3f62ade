// radiant-host listening for the compiler, driven as a user drives it: its "listen" command (or
// Vantrel's "TriggerListen"), the stand-in compiler replaying recorded streams over loopback, and
// a small client of the test's own for the streams no compiler sends.

#include "ListeningFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tessark::testing;

TEST_F(Listening, RecordedBuildsShowTheirLinesAndEndWithTheirStatus)
{
    struct Case {
        const char* name;
        std::optional<std::string> fixture; // none: the stand-in's own stream
        bool entersMap; // the stream names dm1.map as the map it compiles
        std::string lines;
        int status;
        std::optional<std::string> pointfile;
    };
    const std::string pointfile = dir + "/maps/dm1.lin";
    const std::string enteringLine = "[q3map] entering " + map + "\n";
    // The leak fixture runs twice, once passed through entering() and once as it is. The two runs
    // differ in that alone, which ties the pointfile to the map named in the stream: without a
    // name the leak is still shown, but no file is written.
    const Case cases[] = {
        { "normal", "normal", false,
            "[q3map] ---- q3map ----\n"
            "[q3map] entering scripts/base.shader\n"
            "[q3map] --- FloodEntities ---\n"
            "[q3map]       4 flooded leafs\n"
            "[q3map] --- FixTJunctions ---\n"
            "[q3map] Writing /games/q3/baseq3/maps/dm1.bsp\n"
            "[q3map]    2 seconds elapsed\n",
            0, std::nullopt },
        { "warning", "warning", false,
            "[q3map] --- LoadMapFile ---\n"
            "[q3map warning] WARNING: Couldn't find image for shader textures/base_wall/missing\n"
            "[q3map warning] Entity 0, Brush 12: mirrored plane\n"
            "[q3map] Writing dm1.bsp\n",
            0, std::nullopt },
        { "error", "error", false,
            "[q3map] --- LoadMapFile ---\n"
            "[q3map error] ************ ERROR ************\n"
            "[q3map error] MAX_MAP_BRUSHES (4096) exceeded\n",
            2, std::nullopt },
        { "leak", "leak", true,
            enteringLine
                + "[q3map] --- FloodEntities ---\n"
                  "[q3map] **** leaked ****\n"
                  "[q3map leak] polyline of 3 points\n"
                  "[listen] pointfile "
                + pointfile
                + " written\n"
                  "[q3map] --- FloodAreas ---\n",
            0, "-64 128 32\n0 128 32\n512.5 -16 24.25\n" },
        { "leak of a map the stream does not name", "leak", false,
            "[q3map] --- FloodEntities ---\n"
            "[q3map] **** leaked ****\n"
            "[q3map leak] polyline of 3 points\n"
            "[listen] no pointfile: the compiler named no map\n"
            "[q3map] --- FloodAreas ---\n",
            0, std::nullopt },
        { "the stand-in's own stream", std::nullopt, false,
            "[q3map] q3map.exe stand-in, 3 arguments\n"
            "[q3map] streaming to the editor\n",
            0, std::nullopt },
    };
    // Indexed by the status. No case here expects status 1, but its entry must stay so that status
    // 2 still reads "error".
    const char* meaning[] = { "ok", "no connection", "error" };
    for (const Case& c : cases) {
        // Both files outlive a case. A dm1.lin left by the leak case would make the next one,
        // which expects no pointfile, fail, and an old record.txt could stand in for the one this
        // run should write.
        std::filesystem::remove(pointfile);
        std::filesystem::remove(dir + "/record.txt");
        // The editor has another map open: the pointfile follows the map compiled.
        startHost({ "--map", openMap });
        const int port = listen();
        ASSERT_GT(port, 0) << c.name;
        std::optional<std::string> stream;
        if (c.fixture)
            stream = c.entersMap ? entering(map, loadStream(*c.fixture)) : loadStream(*c.fixture);
        EXPECT_EQ(compile(port, stream), standinOutput()) << c.name;
        EXPECT_EQ(untilStatus(),
            "[listen] stage 1 connected\n" + c.lines + "[listen] stage 1 closed\n"
                + "[listen] build over, status " + std::to_string(c.status) + " (" + meaning[c.status]
                + ")\n")
            << c.name;
        // Checked in both directions: the file must exist when the case gives its text and must be
        // absent when it does not. The line after it makes sure that nothing was written beside
        // the map open in the editor.
        EXPECT_EQ(std::filesystem::exists(pointfile), c.pointfile.has_value()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir + "/maps/open.lin")) << c.name;
        if (c.pointfile) {
            EXPECT_EQ(readFile(pointfile), *c.pointfile) << c.name;
        }
        // The stand-in still records how it was called.
        EXPECT_EQ(readFile(dir + "/record.txt"),
            "== q3map.exe\ncwd: " + std::filesystem::current_path().string()
                + "\narg: -connect\narg: 127.0.0.1:" + std::to_string(port) + "\narg: " + map + "\n")
            << c.name;
        // The host has to leave with 0 after an error build too: status 2 is the build's result,
        // not the host's exit code.
        EXPECT_EQ(host->finish(), 0) << c.name;
    }
}

TEST_F(Listening, StagesConnectInTurnUntilNoneComes)
{
    startHost({ "--map", map }, 3000);
    const int port = listen();
    compile(port, loadStream("normal"));
    compile(port, loadStream("error"));
    const std::string console = untilStatus();
    // The two stage lines must be neighbours: a build-over line between them would mean that the
    // first stage's end had closed the build.
    EXPECT_NE(
        console.find("[listen] stage 1 closed\n[listen] stage 2 connected\n[q3map] --- LoadMapFile ---\n"),
        std::string::npos)
        << console;
    // The first stage was a normal one, so status 2 here shows that an error in one stage decides
    // the status of the whole build.
    EXPECT_NE(console.find("[q3map error] MAX_MAP_BRUSHES (4096) exceeded\n[listen] stage 2 closed\n"
                           "[listen] build over, status 2 (error)\n"),
        std::string::npos)
        << console;
    // The build is over: the port is closed.
    EXPECT_FALSE(Client(port).connected());
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(Listening, NothingConnectedIsStatusOneAfterTheTimeout)
{
    startHost({}, 400);
    // Taken before the host begins to wait, so the measured time cannot come out shorter than the
    // host's own wait.
    const gint64 start = g_get_monotonic_time();
    const int port = listen();
    // A second start while listening keeps the first, and its time.
    host->send("listen");
    EXPECT_EQ(host->readUntil("\n"), "[editor] start listening\n");
    EXPECT_EQ(
        host->readUntil("\n"), "[listen] already listening on 127.0.0.1:" + std::to_string(port) + "\n");
    EXPECT_EQ(untilStatus(), "[listen] build over, status 1 (no connection)\n");
    const gint64 elapsed = g_get_monotonic_time() - start;
    // The clock counts microseconds and the timeout is in milliseconds, hence the factor: at least
    // 400,000 must have passed. The upper bound of 3,000,000 leaves room for a slow machine.
    EXPECT_GE(elapsed, 400 * 1000);
    EXPECT_LT(elapsed, 3000 * 1000);
    // Listening again works.
    ASSERT_GT(listen(), 0);
    EXPECT_EQ(untilStatus(), "[listen] build over, status 1 (no connection)\n");
    // An empty command answers with whatever the host still had to print. Nothing may be left, so
    // the repeated "listen" did not queue a report of its own.
    EXPECT_EQ(host->command(""), "") << "one report for each start";
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(Listening, PortInUseIsReportedAsNoConnection)
{
    startHost({}, 400);
    const int port = listen();
    ASSERT_GT(port, 0);
    // A second editor on the same port.
    HostProcess other(TESSARK_HOST_PATH,
        { "--plugin", TESSARK_PLUGIN_PATH, "--listen-port", std::to_string(port) }, kNoBus);
    other.send("listen");
    // Nobody connects to the second host: its failure to listen has to produce the same closing
    // report as a wait that ran out, so whoever waits for the build's end still gets one.
    const std::optional<std::string> console = other.readUntil("status 1 (no connection)\n");
    ASSERT_TRUE(console) << other.output();
    // rfind with position 0 is a test for a prefix. The reason after the last colon is left out of
    // the comparison because its wording comes from the system.
    EXPECT_EQ(console->rfind("[editor] start listening\n[listen] cannot listen on 127.0.0.1:"
                      + std::to_string(port) + ": ",
                  0),
        0u)
        << *console;
    // Failing to listen must not bring the second host down, and the first must be undisturbed by
    // the attempt.
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(Listening, BadStreamsGiveALineAndStatusTwo)
{
    // Says who ends the connection. With Client the test closes it in the normal way, which is
    // what exposes a message cut short; with Reset it is broken off instead.
    enum class End { Host, Client, Reset };
    struct Case {
        const char* name;
        std::string bytes;
        End end; // Host: the host must hang up by itself
        std::string line;
    };
    // The elements are opened and not closed, 100 of them against a bound of 64, and sent as one
    // message, so the depth is what breaks the stream and not its length.
    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "<select>";
    // The numbers in the lines follow from the bytes: 2 * 1024 * 1024 is 2097152, twice the bound,
    // and a length of 100 followed by the 8 bytes of "<message" leaves 92 to come. For the reset
    // the expected line stops after the stage, so the wording of the error is left open.
    const Case cases[] = {
        { "a length over 1 MiB", header() + le32(2 * 1024 * 1024) + "<message>", End::Host,
            "[listen] stage 1: bad stream: a message of 2097152 bytes, over the bound of 1048576\n" },
        { "a cut message", header() + le32(100) + "<message", End::Client,
            "[listen] stage 1: bad stream: the stream ends 92 bytes before the end of its message\n" },
        { "a reset", header() + frame("<message level=\"1\">a\n</message>"), End::Reset,
            "[listen] stage 1: " },
        { "elements nested past 64 levels", header() + frame(nested), End::Host,
            "[listen] stage 1: bad stream: elements nested deeper than 64 levels\n" },
    };
    // One host serves all the cases, so each also shows that a broken stream leaves the host able
    // to listen again, with its stages counted from 1.
    startHost({}, 300);
    for (const Case& c : cases) {
        const int port = listen();
        Client client(port);
        ASSERT_TRUE(client.send(c.bytes)) << c.name;
        // A stage once the stream has opened.
        EXPECT_EQ(host->readUntil("\n"), "[listen] stage 1 connected\n") << c.name;
        if (c.end == End::Client) {
            client.end();
        } else if (c.end == End::Reset) {
            // Once the host has shown what came, so that the reset does not overtake it.
            EXPECT_TRUE(host->readUntil("[q3map] a\n")) << c.name;
            client.reset();
        } else {
            // The test has not closed its side here, so the connection can end in time only if the
            // host gives up on the stream.
            EXPECT_TRUE(client.closedByHost(5000)) << c.name;
        }
        const std::string console = untilStatus();
        EXPECT_EQ(console.rfind(c.line, 0), 0u) << c.name << ": " << console;
        // The newline at the front makes the complaint a whole line, directly followed by the
        // stage's end. A broken stream still closes its stage and reports status 2.
        EXPECT_NE(console.find("\n[listen] stage 1 closed\n[listen] build over, status 2 (error)\n"),
            std::string::npos)
            << c.name << ": " << console;
    }
    // Still answering.
    EXPECT_EQ(host->command(""), "");
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(Listening, SecondClientIsRefusedWhileAStageIsConnected)
{
    startHost({}, 500);
    const int port = listen();
    Client first(port);
    ASSERT_TRUE(first.send(header() + frame("<message level=\"1\">first\n</message>")));
    // Waiting for the first client's line settles the order: stage 1 is certainly open before the
    // second client connects.
    EXPECT_EQ(host->readUntil("[q3map] first\n"), "[listen] stage 1 connected\n[q3map] first\n");
    Client second(port);
    // The second client sends a proper opening message, so it is turned away for coming during a
    // stage and not for lacking a stream.
    ASSERT_TRUE(second.send(header()));
    EXPECT_EQ(host->readUntil("\n"), "[listen] refused a connection while stage 1 is connected\n");
    EXPECT_TRUE(second.closedByHost(5000));
    first.send(frame("<message level=\"1\">still here\n</message>"));
    first.end();
    // The comparison is exact: the refused client adds no stage and leaves the status at 0, and
    // the first client's later message still arrives.
    EXPECT_EQ(
        untilStatus(), "[q3map] still here\n[listen] stage 1 closed\n[listen] build over, status 0 (ok)\n");
    EXPECT_EQ(host->finish(), 0);
}

// Any local program may connect to the port: one that opens no stream is closed without taking a
// stage or changing the status, and the compiler is heard all the same.
TEST_F(Listening, ConnectionsThatOpenNoStreamAreClosedWithoutAStage)
{
    // An empty string and no bytes are different cases. With "" the client connects and stays
    // silent until the host closes it; with none it ends the connection itself, so there is no
    // closing by the host to time.
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // none: closes at once
        bool during; // made while stage 1 streams, else before the compiler connects
        std::string note;
    };
    const std::string idle = "[listen] closed a connection that sent nothing for 2 s\n";
    const std::string garbage = "[listen] closed a connection that sent no compiler stream: not XML: ";
    // The garbage goes through frame(), so it carries a correct length and is rejected for its
    // content.
    const Case cases[] = {
        { "idle before the stream", "", false, idle },
        { "idle during the stream", "", true, idle },
        { "garbage before the stream", frame("GET / HTTP/1.0\r\n\r\n"), false, garbage },
        { "garbage during the stream", frame("GET / HTTP/1.0\r\n\r\n"), true, garbage },
        { "closed at once", std::nullopt, false,
            "[listen] closed a connection that sent no compiler stream: it closed first\n" },
    };
    // The 300 ms wait is much shorter than the 2 s a silent connection is given. The idle note
    // must still come before the status, so the build may not be reported over while such a
    // connection is unsettled.
    startHost({}, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = listen();
        ASSERT_GT(port, 0);
        std::string console;
        // The test's own compiler during a stream, the stand-in after the other connection.
        std::unique_ptr<Client> compiler;
        if (c.during) {
            compiler = std::make_unique<Client>(port);
            ASSERT_TRUE(compiler->send(header() + frame("<message level=\"1\">first\n</message>")));
            // Reading this line first proves that stage 1 is streaming when the other client
            // connects. It also takes the "connected" line off the host's output, so the text is
            // kept for the checks below.
            console = host->readUntil("[q3map] first\n").value_or("");
        }
        const gint64 connected = g_get_monotonic_time();
        Client other(port);
        ASSERT_TRUE(other.send(c.bytes.value_or("")));
        if (!c.bytes)
            other.end();
        if (c.during) {
            compiler->send(frame("<message level=\"1\">still here\n</message>"));
            compiler->end();
        } else {
            compile(port, loadStream("warning"));
        }
        if (c.bytes) {
            EXPECT_TRUE(other.closedByHost(8000));
            // The time includes the compiler's part above. The limit of 1500 ms lies between the
            // two outcomes, 500 ms below the grace of 2 s.
            const gint64 elapsedMs = (g_get_monotonic_time() - connected) / 1000;
            // The silent one after the grace, the other at once.
            if (c.bytes->empty())
                EXPECT_GE(elapsedMs, 1500);
            else
                EXPECT_LT(elapsedMs, 1500);
        }
        // Appended and not assigned: in the cases during a stream, the start of the console text
        // was read earlier.
        console += untilStatus();
        EXPECT_NE(console.find(c.note), std::string::npos) << console;
        EXPECT_NE(console.find("[listen] stage 1 connected\n"), std::string::npos) << console;
        EXPECT_EQ(console.find("stage 2"), std::string::npos) << console;
        EXPECT_NE(
            console.find(c.during ? "[q3map] still here\n" : "[q3map] Writing dm1.bsp\n"), std::string::npos)
            << console;
        EXPECT_NE(console.find("[listen] build over, status 0 (ok)\n"), std::string::npos) << console;
    }
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(Listening, StopListeningClosesEverythingAndReportsNothing)
{
    // The port is chosen beforehand because the test must listen on the same number twice, the
    // second time just after a connection there was closed.
    const int port = freePort();
    startHost({ "--listen-port", std::to_string(port) }, 300);
    ASSERT_EQ(listen(), port);
    Client client(port);
    ASSERT_TRUE(client.send(header()));
    EXPECT_EQ(host->readUntil("\n"), "[listen] stage 1 connected\n");
    // Stopping with a stage connected gives neither a "stage 1 closed" line nor a build-over line,
    // and the exact comparison holds the host to that.
    EXPECT_EQ(host->command("stoplisten"), "[editor] stop listening\n[listen] stopped\n");
    EXPECT_TRUE(client.closedByHost(5000));
    EXPECT_FALSE(Client(port).connected());
    runFor(600); // past the timeout: no report comes
    // The answer is the editor's line alone. "[listen] stopped" is missing because nothing was
    // listening any more, and a late report from the 600 ms just waited would show up here too.
    EXPECT_EQ(host->command("stoplisten"), "[editor] stop listening\n");
    client.end();

    // The host hung up first, so its end of that connection lingers on the port; a new
    // build listens there all the same.
    ASSERT_EQ(listen(), port);
    compile(port, loadStream("normal"));
    EXPECT_NE(untilStatus().find("[listen] build over, status 0 (ok)\n"), std::string::npos);
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(Listening, UnwritablePointfileIsSaidAndTheBuildGoesOn)
{
    startHost({ "--map", map });
    const int port = listen();
    // The folder "missing" does not exist, and the path comes from the stream while the editor has
    // a good map open. The host must try the stream's path and not fall back on the editor's.
    compile(port, entering(dir + "/missing/dm1.map", loadStream("leak")));
    const std::string console = untilStatus();
    EXPECT_NE(console.find("[q3map leak] polyline of 3 points\n[listen] cannot write the pointfile: "),
        std::string::npos)
        << console;
    // The failed write is told on the console but does not count as a build error, so the status
    // stays 0.
    EXPECT_NE(console.find("[listen] build over, status 0 (ok)\n"), std::string::npos) << console;
    // The host may not create the folder in order to get its file written.
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(Listening, TheRealCompilerStreamsItsBuildAndItsEnd)
{
    const auto q3map2 = realQ3map2();
    if (!q3map2)
        GTEST_SKIP() << missingToolReason("q3map2");
    writeTestTextures(dir);
    struct Case {
        const char* name;
        TestMap map;
        int status;
        // Parts of the console text that must or must not appear. The real compiler prints much
        // more than the test can fix in advance, so its output is not compared whole.
        std::vector<std::string> seen, unseen;
    };
    const std::string pointfile = dir + "/maps/dm1.lin";
    // The leaking map ends with status 2 here, although the recorded leak gives 0: the real
    // compiler also sends an error line for it, which is checked below, and the recorded stream
    // has none.
    const Case cases[] = {
        { "sealed", TestMap::Sealed, 0, { "[q3map] Writing " + dir + "/maps/dm1.bsp\n" },
            { "[q3map error]", "[listen] pointfile" } },
        { "leaking", TestMap::Leaking, 2,
            { "LEAKED", "[q3map] entering " + map + "\n", "[listen] pointfile " + pointfile + " written\n" },
            {} },
        { "syntax error", TestMap::SyntaxError, 2, { "[q3map error]" }, { "Writing" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(pointfile);
        // All cases write to the same path, so the pointfile's name stays the same and the old one
        // has to be removed first.
        writeFile(map, testMapText(c.map));
        // Another map is open in the editor: it gets no pointfile.
        startHost({ "--map", openMap });
        const int port = listen();
        ASSERT_GT(port, 0);
        run(g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE),
            { *q3map2, "-fs_basepath", dir + "/", "-connect", "127.0.0.1:" + std::to_string(port), map });
        const std::string console = untilStatus();
        for (const std::string& line : c.seen)
            EXPECT_NE(console.find(line), std::string::npos) << line << "\n" << console;
        for (const std::string& line : c.unseen)
            EXPECT_EQ(console.find(line), std::string::npos) << line << "\n" << console;
        if (c.map == TestMap::Leaking) {
            EXPECT_NE(console.find("[q3map error]"), std::string::npos) << console;
            EXPECT_TRUE(std::filesystem::exists(pointfile));
        }
        EXPECT_FALSE(std::filesystem::exists(dir + "/maps/open.lin"));
        EXPECT_NE(console.find("[listen] build over, status " + std::to_string(c.status)), std::string::npos)
            << console;
        EXPECT_EQ(host->finish(), 0);
    }
}

TEST(ListeningWithVantrel, TalkBackStartsAndStopsItAndTheStatusReachesEndListen)
{
    // Declared before the fake Vantrel and the host, which both use its address, and therefore
    // destroyed after them.
    PrivateBus bus;
    FakeVantrel vantrel(bus.address());
    const std::string map = "/nonexistent/maps/dm1.map";
    HostProcess host(TESSARK_HOST_PATH,
        { "--plugin", TESSARK_PLUGIN_PATH, "--map", map, "--listen-port", "0", "--listen-timeout", "300" },
        bus.address());
    host.send("bsp Build Map");
    // Vantrel's signals are sent once the link is up, so the test waits for this line before it
    // emits the first.
    ASSERT_TRUE(host.readUntil("g_DDELinkStatus = LinkOK\n")) << host.output();

    // The length is given so that the closing NUL stays in the data: 13 letters and the NUL make
    // 14. Built from the literal alone, the string would stop before it.
    vantrel.emitData(DataSignal { std::string("TriggerListen\0", 14) });
    EXPECT_EQ(
        host.readUntil(kListening), std::string("got WM_DDE_DATA\n[editor] start listening\n") + kListening);
    // The read before this stopped at the end of kListening, so what remains of the line is the
    // port number and its newline, where atoi stops.
    const std::optional<std::string> port = host.readUntil("\n");
    ASSERT_TRUE(port);
    Client client(std::atoi(port->c_str()));
    client.send(loadStream("warning"));
    client.end();
    ASSERT_TRUE(host.readUntil("[listen] build over, status 0 (ok)\n")) << host.output();
    // The status on the console and the one sent to Vantrel must agree: 0 in both.
    EXPECT_TRUE(vantrel.waitForCall("EndListen(0)"));

    // Vantrel's answer to the report: nothing is left to close.
    vantrel.emitData(DataSignal { std::string("TriggerSleep\0", 13) });
    // Again without "[listen] stopped", since the build had already ended by itself. The empty
    // answer that follows shows that nothing more was printed.
    EXPECT_EQ(host.readUntil("[editor] stop listening\n"), "got WM_DDE_DATA\n[editor] stop listening\n");
    EXPECT_EQ(host.command(""), "");
    EXPECT_EQ(host.finish(), 0);
}
