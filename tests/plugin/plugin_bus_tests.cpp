// The automation and talk-back clients of TessarkPlugin, loaded by the real radiant-host and
// talking to a fake Vantrel on a private bus.

#include "BusConnection.h"
#include "BusNames.h"
#include "FakeVantrel.h"
#include "HostProcess.h"
#include "MainLoop.h"
#include "PrivateBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace tessark::testing;

namespace {

// The link completes through the main loop after the command has returned, so tests read up to
// this line instead of to the end of the command. It is also the tail of kLinkedBuild, which lets
// one readUntil() yield the whole text to compare.
constexpr char kLinkOK[] = "g_DDELinkStatus = LinkOK\n";
constexpr char kLinkedBuild[] = "Calling DispatchBSPCommand...Done\n"
                                "Initiating DDE link...Done, Received WM_DDE_ACK!\n"
                                "Received SettingNotify WM_DDE_ACK\n"
                                "g_DDELinkStatus = LinkOK\n";
// Path of the first object the plug-in creates. The Release calls are checked against it, so a
// release of a different object would not match.
const std::string kObject1 = vantrelbus::objectPath(1);
// What a first Build Map asks of Vantrel: the object, the paths, the command, then the link.
const std::vector<std::string> kBuildAndLinkCalls { "CreateInstance",
    "RadiantSettings(/games/q3/quake3.exe|/games/q3/baseq3|/tools/)",
    "DispatchBSPCommand(Build Map|/maps/dm1.map)", "Initiate(Tessark|DDEForm)", "Advise(TalkBack|1)" };

// Takes the length explicitly so that bytes after an embedded zero survive. Format and flags keep
// the defaults of DataSignal.
DataSignal text(const char* value, std::size_t length)
{
    return DataSignal { std::string(value, length) };
}

// A text as Vantrel sends it: zero-terminated.
DataSignal text(const char* value)
{
    // The extra byte is the terminator, so the empty text still travels as a single zero byte and
    // not as an empty value.
    return text(value, std::strlen(value) + 1);
}

// Ends a run of Data signals: its log line shows that everything before it was handled.
const DataSignal kSentinel { std::string("end\0", 4), 99 };
// Must match the plug-in's log for kSentinel byte for byte: dataLog() waits for this text and then
// cuts exactly its length off the end.
constexpr char kSentinelLog[] = "got WM_DDE_DATA\nERROR: unknown format!\n"
                                "cfFormat == 99, CF_ENHMETAFILE = 14 CF_OEMTEXT = 7 CF_SYLK = 4 CF_TEXT = 1 "
                                "CF_UNICODETEXT = 13\n";

// Counts exact matches only, arguments included: "EndListen(2)" does not count "EndListen(-2)".
long count(const std::vector<std::string>& calls, const std::string& call)
{
    return std::count(calls.begin(), calls.end(), call);
}

// Runs one host process and one fake Vantrel on a bus of their own. A test normally calls
// startVantrel(), startHost() and buildAndLink(), then compares two records: what the host logged
// and which calls the fake received. The fake's script may be changed while it runs, to make a
// later command fail or succeed.
class PluginOnBus : public ::testing::Test {
protected:
    void startVantrel(FakeScript script = {})
    {
        // Without the reset, make_unique would build the new fake while the old one still lived,
        // and both would be on the bus together.
        vantrel.reset();
        vantrel = std::make_unique<FakeVantrel>(bus.address(), std::move(script));
    }

    void startHost(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments { "--plugin", TESSARK_PLUGIN_PATH, "--game-exe",
            "/games/q3/quake3.exe", "--tools", "/tools/", "--basepath", "/games/q3/baseq3", "--map",
            "/maps/dm1.map", "--no-listen" };
        // These tests are about the talk-back link alone: the editor does not open its listener.
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The old host goes before its successor starts, for the same reason as in startVantrel().
        host.reset();
        // The UTF-8 locale fixes the encoding of the console text; the test with the long "ä"
        // description compares those bytes.
        host = std::make_unique<HostProcess>(TESSARK_HOST_PATH, arguments, bus.address(),
            std::vector<std::pair<std::string, std::string>> { { "LC_ALL", "C.UTF-8" } });
    }

    // The first "Build Map", up to the standing link.
    void buildAndLink()
    {
        // send() does not wait for output, and the link lines come later than the command's own,
        // so the end is found by readUntil() and not by command().
        host->send("bsp Build Map");
        ASSERT_EQ(host->readUntil(kLinkOK), kLinkedBuild) << host->output();
    }

    // What the plug-in logged for `data`, sent by Vantrel over the link.
    std::optional<std::string> dataLog(const DataSignal& data)
    {
        // An ignored signal logs nothing, so there would be no text to wait for. The sentinel
        // follows on the same connection, and signals from one sender arrive in order: once its
        // log shows up, whatever `data` caused stands in front of it.
        vantrel->emitData(data);
        vantrel->emitData(kSentinel);
        std::optional<std::string> chunk = host->readUntil(kSentinelLog);
        // The chunk ends with the sentinel's log. Cutting that off leaves an empty string for
        // ignored data, while a missing value means the sentinel was not seen.
        if (chunk)
            chunk->resize(chunk->size() - std::strlen(kSentinelLog));
        return chunk;
    }

    // End of input: the host unloads the plug-in and ends cleanly.
    void finishHost() { EXPECT_EQ(host->finish(), 0) << host->output(); }

    // Declared first and so destroyed last: the host goes first, then the fake, and both still
    // have their bus while they shut down.
    PrivateBus bus;
    std::unique_ptr<FakeVantrel> vantrel;
    std::unique_ptr<HostProcess> host;
};

} // namespace

// The exact call list also fixes the order: settings go out before the command that relies on
// them, and the link starts only after the dispatch.
TEST_F(PluginOnBus, FirstBuildMapCreatesTheObjectSendsThePathsAndLinks)
{
    startVantrel();
    startHost();
    buildAndLink();
    EXPECT_EQ(vantrel->calls(), kBuildAndLinkCalls);

    // The next command pings the object it has and starts no second link.
    EXPECT_EQ(host->command("bsp Open Tessark"), "Calling DispatchBSPCommand...Done\n");
    // The first five entries are kBuildAndLinkCalls, already checked. An Initiate or Advise after
    // them would show up here as an extra entry.
    const std::vector<std::string> next(vantrel->calls().begin() + 5, vantrel->calls().end());
    EXPECT_EQ(next,
        (std::vector<std::string> {
            "Ping",
            "RadiantSettings(/games/q3/quake3.exe|/games/q3/baseq3|/tools/)",
            "DispatchBSPCommand(Open Tessark|/maps/dm1.map)",
        }));

    finishHost();
    // Waited for instead of looked up, because the host may have exited before the fake has
    // handled its last message.
    EXPECT_TRUE(vantrel->waitForCall(std::string("Release(") + kObject1 + ")"));
}

// Only the two exact trigger texts reach the editor. Other text is logged as received and has no
// further effect.
TEST_F(PluginOnBus, TalkBackTextsDriveTheEditor)
{
    startVantrel();
    startHost();
    buildAndLink();
    struct Case {
        const char* name;
        DataSignal data;
        const char* log;
    };
    // In "after the terminator", 17 bytes are 12 for TriggerSleep, 1 zero and 4 of junk; reading
    // stops at the zero. Flag 0x8000 changes nothing in the log, while 0x1000 rejects the data.
    // That flag is tested before the format: with format 13 and 0x1000 the log names the request
    // error, not the unknown format.
    const Case cases[] = {
        { .name = "listen",
            .data = text("TriggerListen"),
            .log = "got WM_DDE_DATA\n[editor] start listening\n" },
        { .name = "sleep",
            .data = text("TriggerSleep"),
            .log = "got WM_DDE_DATA\n[editor] stop listening\n" },
        { .name = "line end", .data = text("TriggerListen\n"), .log = "got WM_DDE_DATA\n" },
        { .name = "letter case", .data = text("triggerlisten"), .log = "got WM_DDE_DATA\n" },
        { .name = "test text", .data = text("Pointfile"), .log = "got WM_DDE_DATA\n" },
        { .name = "empty", .data = text(""), .log = "got WM_DDE_DATA\n" },
        { .name = "after the terminator",
            .data = text("TriggerSleep\0junk", 17),
            .log = "got WM_DDE_DATA\n[editor] stop listening\n" },
        { .name = "acknowledgement asked",
            .data = DataSignal { .value = std::string("TriggerListen\0", 14), .format = 1, .flags = 0x8000 },
            .log = "got WM_DDE_DATA\n[editor] start listening\n" },
        { .name = "response bit",
            .data = DataSignal { .value = std::string("TriggerListen\0", 14), .format = 1, .flags = 0x1000 },
            .log = "got WM_DDE_DATA\nError: unexpected WM_DDE_DATA received from a WM_DDE_REQUEST\n" },
        { .name = "response bit, other format",
            .data = DataSignal { .value = std::string("x\0", 2), .format = 13, .flags = 0x1000 },
            .log = "got WM_DDE_DATA\nError: unexpected WM_DDE_DATA received from a WM_DDE_REQUEST\n" },
        { .name = "unicode format",
            .data = DataSignal { .value = std::string("TriggerListen\0", 14), .format = 13 },
            .log = "got WM_DDE_DATA\nERROR: unknown format!\n"
                   "cfFormat == 13, CF_ENHMETAFILE = 14 CF_OEMTEXT = 7 CF_SYLK = 4 "
                   "CF_TEXT = 1 CF_UNICODETEXT = 13\n" },
    };
    // One host takes the cases in turn over the same link, so a rejected signal must also leave
    // the link working for the next case.
    for (const Case& c : cases)
        EXPECT_EQ(dataLog(c.data), c.log) << c.name;
    finishHost();
}

TEST_F(PluginOnBus, DataBeforeTheLinkOrFromOthersIsIgnored)
{
    // Vantrel's first build writes "TriggerListen" before the link exists.
    FakeScript script;
    // This text is sent during the dispatch, before Initiate. buildAndLink() compares the complete
    // log, so any trace of it would fail there.
    script.dataDuringDispatch = { text("TriggerListen") };
    startVantrel(script);
    startHost();
    buildAndLink();

    // A second connection has its own unique name on the bus. Its signal goes to the right client
    // with valid content, so only the sender tells it apart from Vantrel's.
    GDBusConnection* stranger = connectToBus(bus.address());
    FakeVantrel::emitDataFrom(stranger, vantrel->linkedClient(), text("TriggerListen"));
    // The log must hold the sleep text alone; accepting the stranger's text would add a "start
    // listening" line.
    EXPECT_EQ(dataLog(text("TriggerSleep")), "got WM_DDE_DATA\n[editor] stop listening\n");
    g_object_unref(stranger);
    finishHost();
}

TEST_F(PluginOnBus, NegativeAdviseStartsANewLinkWithTheNextCommand)
{
    FakeScript script;
    // An answer without the 0x8000 bit is a refusal. The conversation was opened, but no data link
    // stands.
    script.adviseStatus = 0;
    startVantrel(script);
    startHost();
    host->send("bsp Build Map");
    EXPECT_EQ(host->readUntil("ERROR: Did not acknowledge\n"),
        "Calling DispatchBSPCommand...Done\n"
        "Initiating DDE link...Done, Received WM_DDE_ACK!\n"
        "Received SettingNotify WM_DDE_ACK\n"
        "ERROR: Did not acknowledge\n")
        << host->output();

    // Changing the script of the running fake keeps the object and the bus name as they were, so
    // only the advise answer differs between the two builds.
    vantrel->script().adviseStatus = 0x8000;
    host->send("bsp Build Map");
    EXPECT_EQ(host->readUntil(kLinkOK), kLinkedBuild) << host->output();
    // The second Initiate shows that a refused advise drops the whole conversation, not just the
    // advise. Compare UnansweredInitiationIsNotTriedAgain, where no second attempt is made.
    EXPECT_EQ(count(vantrel->calls(), "Initiate(Tessark|DDEForm)"), 2);
    EXPECT_EQ(dataLog(text("TriggerListen")), "got WM_DDE_DATA\n[editor] start listening\n");
    finishHost();
}

TEST_F(PluginOnBus, UnansweredInitiationIsNotTriedAgain)
{
    struct Case {
        const char* name;
        bool serveTalkBack;
        long initiations;
    };
    // Both cases look alike in the log, which stops after "Initiating DDE link...". They differ at
    // the fake: a refused Initiate is recorded once, while without a talk-back source none
    // arrives.
    const Case cases[] = {
        { .name = "refused", .serveTalkBack = true, .initiations = 1 },
        { .name = "no talk-back source", .serveTalkBack = false, .initiations = 0 },
    };
    for (const Case& c : cases) {
        FakeScript script;
        script.initiateAnswer = false;
        script.serveTalkBack = c.serveTalkBack;
        startVantrel(script);
        startHost();
        // command() serves here because no link line will follow that readUntil() could wait for.
        EXPECT_EQ(host->command("bsp Build Map"), "Calling DispatchBSPCommand...Done\nInitiating DDE link...")
            << c.name;
        // The missing "Initiating" text shows that the failed attempt is remembered, although the
        // command itself still goes through.
        EXPECT_EQ(host->command("bsp Build Map"), "Calling DispatchBSPCommand...Done\n") << c.name;
        EXPECT_EQ(count(vantrel->calls(), "Initiate(Tessark|DDEForm)"), c.initiations) << c.name;
        EXPECT_EQ(count(vantrel->calls(), "Advise(TalkBack|1)"), 0) << c.name;
        finishHost();
    }
}

TEST_F(PluginOnBus, VantrelGoneBetweenCommandsReloadsAndLinksAgain)
{
    startVantrel();
    startHost();
    buildAndLink();

    // The name must be given up before the successor is built, since both claim the same one. The
    // old fake object stays alive until the successor replaces it below.
    vantrel->leave();
    auto successor = std::make_unique<FakeVantrel>(bus.address());
    host->send("bsp Build Map");
    EXPECT_EQ(host->readUntil(kLinkOK), std::string("Tessark needs reloading\n") + kLinkedBuild)
        << host->output();
    // No Ping in the list: the successor is not asked about an object it does not know, but gets
    // the full sequence of a first build.
    EXPECT_EQ(successor->calls(), kBuildAndLinkCalls);
    // dataLog() sends through this member, so the successor must take its place before the link
    // can be tried.
    vantrel = std::move(successor);
    EXPECT_EQ(dataLog(text("TriggerListen")), "got WM_DDE_DATA\n[editor] start listening\n");
    finishHost();
}

TEST_F(PluginOnBus, DeadObjectReloadsButKeepsTheLink)
{
    startVantrel();
    startHost();
    buildAndLink();

    // Vantrel keeps its bus name and only the object fails. The plug-in therefore replaces the
    // object, releasing the old one first, and neither Initiate nor Advise is repeated.
    vantrel->script().failPing = true;
    EXPECT_EQ(host->command("bsp Build Map"), "Tessark needs reloading\nCalling DispatchBSPCommand...Done\n");
    const std::vector<std::string> next(vantrel->calls().begin() + 5, vantrel->calls().end());
    EXPECT_EQ(next,
        (std::vector<std::string> {
            "Ping",
            std::string("Release(") + kObject1 + ")",
            "CreateInstance",
            "RadiantSettings(/games/q3/quake3.exe|/games/q3/baseq3|/tools/)",
            "DispatchBSPCommand(Build Map|/maps/dm1.map)",
        }));
    EXPECT_EQ(dataLog(text("TriggerSleep")), "got WM_DDE_DATA\n[editor] stop listening\n");
    finishHost();
}

TEST_F(PluginOnBus, HungVantrelNeedsReloading)
{
    startVantrel();
    startHost();
    buildAndLink();

    // The ping gets no answer, so the plug-in has to give up by its own time limit. The 30000
    // passed to command() leaves ample room for that wait.
    vantrel->script().hangPing = true;
    const gint64 start = g_get_monotonic_time();
    EXPECT_EQ(host->command("bsp Build Map", 30000),
        "Tessark needs reloading\nCalling DispatchBSPCommand...Done\n");
    // The clock counts microseconds. At least four seconds must pass, which shows that the plug-in
    // really waited and did not fail at once for another reason.
    EXPECT_GE(g_get_monotonic_time() - start, 4 * G_USEC_PER_SEC);
    EXPECT_TRUE(vantrel->called("CreateInstance"));
    finishHost();
}

TEST_F(PluginOnBus, FailedDispatchLogsTheDescriptionAndForcesANewObject)
{
    // 1500 characters of two bytes make 3000 bytes, well beyond the description buffer.
    std::string longText;
    for (int i = 0; i < 1500; ++i)
        longText += "ä";
    struct Case {
        std::string message;
        std::string shown;
    };
    // 1023 bytes fit the description buffer; 511 two-byte characters are the most that do.
    const Case cases[] = {
        { .message = longText, .shown = longText.substr(0, 1022) },
        { .message = "", .shown = "no info on error" },
        { .message = "50% done: %s%n%d", .shown = "50% done: %s%n%d" },
    };
    for (const Case& c : cases) {
        FakeScript script;
        script.dispatchError = c.message;
        startVantrel(script);
        startHost();
        EXPECT_EQ(host->command("bsp Build Map"),
            "Calling DispatchBSPCommand...COM exception raised: " + c.shown
                + "\nTessarkPlugin ERROR: DispatchBSPCommand failed with a COM exception\n");

        // With the error cleared, the second build must succeed by creating a second object. No
        // Ping is counted because the failed dispatch has already discarded the first one, and the
        // link starts only now since the failed build did not get that far.
        vantrel->script().dispatchError.reset();
        host->send("bsp Build Map");
        EXPECT_EQ(host->readUntil(kLinkOK), kLinkedBuild) << host->output();
        EXPECT_EQ(count(vantrel->calls(), "CreateInstance"), 2);
        EXPECT_EQ(count(vantrel->calls(), "Ping"), 0);
        EXPECT_TRUE(vantrel->called(std::string("Release(") + kObject1 + ")"));
        finishHost();
    }
}

TEST_F(PluginOnBus, FailedRadiantSettingsDoesNotStopTheCommand)
{
    FakeScript script;
    // Unlike a failed dispatch, this error costs one log line: the command still runs and the link
    // is still made.
    script.radiantSettingsError = "Invalid procedure call or argument";
    startVantrel(script);
    startHost();
    host->send("bsp Build Map");
    EXPECT_EQ(host->readUntil(kLinkOK),
        std::string("TessarkPlugin ERROR: COM exception in RadiantSettings\n") + kLinkedBuild)
        << host->output();
    finishHost();
}

TEST_F(PluginOnBus, WithoutVantrelThereIsNoObject)
{
    startHost();
    EXPECT_EQ(host->command("bsp Build Map"),
        "COM exception raised: The name net.tessark.Vantrel was not provided by any .service files\n"
        "TessarkPlugin ERROR: Tessark instanciation failed\n");
    // Without an object, the end of listening is dropped silently, while the test command answers
    // with a warning.
    EXPECT_EQ(host->command("endlisten 2"), "");
    EXPECT_EQ(host->command("dispatch Test..."), "WARNING: Test... ignored, no Tessark object\n");

    // Vantrel arrives: the next command goes through.
    startVantrel();
    // The failed creation is not remembered, so the same host process succeeds as soon as Vantrel
    // has its name on the bus.
    host->send("bsp Build Map");
    EXPECT_EQ(host->readUntil(kLinkOK), kLinkedBuild) << host->output();
    finishHost();
}

TEST_F(PluginOnBus, RefusedAppTableKeepsEverythingFromVantrel)
{
    startVantrel();
    startHost({ "--refuse-app-table" });
    // The warning comes with both commands, so a refused table is asked for again the next time.
    // The end of listening causes no request and no warning.
    const char* warning = "WARNING: interface request failed for _QERAppBSPFrontendTable in TessarkPlugin\n";
    EXPECT_EQ(host->command("bsp Build Map"), warning);
    EXPECT_EQ(host->command("bsp Open Tessark"), warning);
    EXPECT_EQ(host->command("endlisten 0"), "");
    finishHost();
    EXPECT_TRUE(vantrel->calls().empty());
}

TEST_F(PluginOnBus, EndListenSendsTheLowSixteenBits)
{
    startVantrel();
    startHost();
    EXPECT_EQ(host->command("endlisten 2"), ""); // before the first command: nothing
    buildAndLink();
    struct Case {
        const char* argument;
        const char* call;
    };
    // The value is cut to 16 bits and read as signed: 65538 is 0x10002 and gives 2, 65535 is
    // 0xFFFF and gives -1, 0x18000 leaves 0x8000 and gives -32768.
    const Case cases[] = {
        { .argument = "0", .call = "EndListen(0)" },
        { .argument = "65538", .call = "EndListen(2)" },
        { .argument = "0x7FFF0001", .call = "EndListen(1)" },
        { .argument = "65535", .call = "EndListen(-1)" },
        { .argument = "-1", .call = "EndListen(-1)" },
        { .argument = "0x18000", .call = "EndListen(-32768)" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host->command(std::string("endlisten ") + c.argument), "") << c.argument;
        EXPECT_EQ(vantrel->calls().back(), c.call) << c.argument;
    }
    EXPECT_EQ(count(vantrel->calls(), "EndListen(2)"), 1); // none before the first command

    vantrel->script().endListenError = "Vantrel is busy";
    EXPECT_EQ(host->command("endlisten 1"),
        "COM exception raised: Vantrel is busy\nTessarkPlugin ERROR: EndListen failed with a COM "
        "exception\n");
    finishHost();
}

TEST_F(PluginOnBus, TestCommandAsksForTheTestText)
{
    startVantrel();
    startHost();
    // The same command before and after the first build: it does not create an object by itself,
    // but uses the one a build has left.
    EXPECT_EQ(host->command("dispatch Test..."), "WARNING: Test... ignored, no Tessark object\n");
    buildAndLink();
    EXPECT_EQ(host->command("dispatch Test..."), "");
    EXPECT_EQ(vantrel->calls().back(), "DoDDE");
    finishHost();
}
