// radiant-host as a user drives it: its command line, its commands and what it hands the
// plug-in as the editor's values.

#include "FakeVantrel.h"
#include "HostProcess.h"
#include "PrivateBus.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tessark::testing;

namespace {

// No socket exists at this address, so a host started with it has no bus to reach. The tests that
// use it check only what the host does by itself; those that need Vantrel use the fixture further
// down.
constexpr char kNoBus[] = "unix:path=/nonexistent/bus";
constexpr char kAboutLine[] = "[messagebox] About ...: Vantrel v2.0 plugin for GTKRadiant\n";

// Works on its own copy and puts the option pair in front, so { "extra" } becomes { "--plugin",
// path, "extra" } and the caller's list stays as it was.
std::vector<std::string> withPlugin(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), { "--plugin", TESSARK_PLUGIN_PATH });
    return arguments;
}

// Runs the host on `input` to its end; its standard output, or nothing when it did not end well.
std::optional<std::string> runHost(
    const std::vector<std::string>& arguments, const std::vector<std::string>& input)
{
    HostProcess host(TESSARK_HOST_PATH, arguments, kNoBus);
    for (const std::string& line : input)
        host.send(line);
    // An empty optional differs from an empty string: a case that expects "" still fails when the
    // host ends with a status other than 0.
    if (host.finish() != 0)
        return std::nullopt;
    return host.output();
}

} // namespace

TEST(RadiantHost, CommandsPrintWhatTheyShould)
{
    struct Case {
        const char* name;
        std::vector<std::string> input;
        std::string output;
    };
    // Outputs are compared whole, so a line too many fails as surely as a missing one. Three
    // dispatches are sent but one about line is expected, so only one spelling may match. In the
    // mistakes case 0x1FFFFFFFF needs 33 bits, one more than a 32-bit number holds; the closing
    // "commands" shows that the host reads on after each mistake, and runHost that it still ends
    // with 0.
    const Case cases[] = {
        { "command list", { "commands" }, kCommandListLine },
        { "about", { "about" }, kAboutLine },
        { "dispatch matches exactly", { "dispatch About...", "dispatch about...", "dispatch About" },
            kAboutLine },
        { "quit ends the input", { "commands", "quit", "commands" }, kCommandListLine },
        { "mistakes go to standard error",
            { "", "bogus", "endlisten x", "endlisten 0x1FFFFFFFF", "wait", "commands" }, kCommandListLine },
        { "carriage return", { "commands\r" }, kCommandListLine },
        { "map alone prints nothing", { "map /maps/dm2.map" }, "" },
        { "nothing", {}, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(runHost(withPlugin({}), c.input), c.output) << c.name;
}

TEST(RadiantHost, HelpListsEveryCommand)
{
    std::optional<std::string> output = runHost(withPlugin({}), { "help" });
    ASSERT_TRUE(output);
    // The line break and two spaces tie each name to the start of its line. Without them "listen "
    // would also be found inside "stoplisten " and its own entry could go missing unnoticed.
    for (const char* command :
        { "\n  about ", "\n  dispatch TEXT ", "\n  commands ", "\n  bsp TEXT ", "\n  endlisten N ",
            "\n  listen ", "\n  stoplisten ", "\n  map PATH ", "\n  wait MS ", "\n  quit ", "\n  help " })
        EXPECT_NE(output->find(command), std::string::npos) << command;
}

TEST(RadiantHost, WaitHoldsTheNextCommandBack)
{
    const gint64 start = g_get_monotonic_time();
    EXPECT_EQ(runHost(withPlugin({}), { "wait 400", "commands" }), kCommandListLine);
    // The clock counts microseconds, so 400 ms is 400000. Only a lower bound is checked, because
    // the time also includes starting and ending the host.
    EXPECT_GE(g_get_monotonic_time() - start, 400 * 1000);
}

TEST(RadiantHost, NoListenLeavesTheListeningEntriesTheirLinesAlone)
{
    // Listening would report "no connection" within the wait.
    EXPECT_EQ(runHost(withPlugin({ "--no-listen", "--listen-port", "0", "--listen-timeout", "0" }),
                  { "listen", "wait 300", "stoplisten" }),
        "[editor] start listening\n[editor] stop listening\n");
}

TEST(RadiantHost, BadCommandLinesEndItWithAStatus)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 stands for a command line that is refused, 1 for a plug-in that cannot be loaded.
    // 65536 is one above the highest port, and "39k" starts with digits but is not a number as a
    // whole.
    const Case cases[] = {
        { "no plug-in", { "--game-exe", "/games/q3/quake3.exe" }, 2 },
        { "unknown option", withPlugin({ "--frobnicate" }), 2 },
        { "stray argument", withPlugin({ "extra" }), 2 },
        { "port too high", withPlugin({ "--listen-port", "65536" }), 2 },
        { "negative port", withPlugin({ "--listen-port", "-1" }), 2 },
        { "port not a number", withPlugin({ "--listen-port", "39k" }), 2 },
        { "negative timeout", withPlugin({ "--listen-timeout", "-5" }), 2 },
        { "plug-in missing", { "--plugin", "/nonexistent/TessarkPlugin.so" }, 1 },
        { "not a plug-in", { "--plugin", TESSARK_HOST_PATH }, 1 },
    };
    for (const Case& c : cases) {
        HostProcess host(TESSARK_HOST_PATH, c.arguments, kNoBus);
        EXPECT_EQ(host.finish(), c.status) << c.name;
        EXPECT_EQ(host.output(), "") << c.name;
    }
}

class RadiantHostOnBus : public ::testing::Test {
protected:
    // The fake needs the address of the running bus, so it is made here, before a test body starts
    // a host.
    void SetUp() override { vantrel = std::make_unique<FakeVantrel>(bus.address()); }

    std::unique_ptr<HostProcess> startHost(
        const std::vector<std::string>& arguments, const char* locale = "C.UTF-8")
    {
        return std::make_unique<HostProcess>(TESSARK_HOST_PATH, withPlugin(arguments), bus.address(),
            std::vector<std::pair<std::string, std::string>> { { "LC_ALL", locale } });
    }

    // Declared before vantrel on purpose: members are destroyed in reverse order, so the bus
    // outlives the fake connected to it.
    PrivateBus bus;
    std::unique_ptr<FakeVantrel> vantrel;
};

TEST_F(RadiantHostOnBus, EditorValuesComeFromTheCommandLineAndMapCommand)
{
    auto host = startHost({ "--game-exe", "/games/q3/quake3.exe", "--tools", "/opt/q3 tools" });
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // first line; whatever the host prints after it is left open.
    EXPECT_EQ(
        host->command("bsp Build Map").value_or("").rfind("Calling DispatchBSPCommand...Done\n", 0), 0u);
    // The middle field is the base path, empty as none was given. The tools path arrives with a
    // slash added at its end.
    EXPECT_TRUE(vantrel->called("RadiantSettings(/games/q3/quake3.exe||/opt/q3 tools/)"));
    EXPECT_TRUE(vantrel->called("DispatchBSPCommand(Build Map|)")); // no map open

    host->command("map /maps/my map.map");
    host->command("bsp Build Map");
    EXPECT_TRUE(vantrel->called("DispatchBSPCommand(Build Map|/maps/my map.map)"));
    host->command("map");
    // A different text from the earlier calls: "Build Map" without a map was already sent at the
    // start, and that call would satisfy the check.
    host->command("bsp Open Tessark");
    EXPECT_TRUE(vantrel->called("DispatchBSPCommand(Open Tessark|)"));
    EXPECT_EQ(host->finish(), 0);
}

TEST_F(RadiantHostOnBus, EditorTextsAreReadInTheSystemEncoding)
{
    struct Case {
        const char* locale;
        std::string map;
        std::string sent;
    };
    // C3 A4 is valid UTF-8 and passes unchanged. A lone E4 announces a three-byte sequence that
    // the following "." breaks off, and in the C locale it is no ASCII character, so both times it
    // becomes EF BF BD, the replacement character U+FFFD.
    const Case cases[] = {
        { "C.UTF-8", "/maps/\xC3\xA4.map", "/maps/\xC3\xA4.map" },
        { "C.UTF-8", "/maps/\xE4.map", "/maps/\xEF\xBF\xBD.map" },
        { "C", "/maps/\xE4.map", "/maps/\xEF\xBF\xBD.map" },
    };
    for (const Case& c : cases) {
        auto host = startHost({ "--map", c.map, "--basepath", c.map }, c.locale);
        host->command("bsp Build Map");
        EXPECT_TRUE(vantrel->called("DispatchBSPCommand(Build Map|" + c.sent + ")"))
            << c.locale << " " << c.map;
        EXPECT_TRUE(vantrel->called("RadiantSettings(|" + c.sent + "|)")) << c.locale << " " << c.map;
        EXPECT_EQ(host->finish(), 0);
    }
}
