// The plug-in as an editor loads it (dlopen, exports, tables), without Vantrel, and the text
// conversions it applies to everything that crosses to the bus.

#include "Bus.h"
#include "BusConnection.h"
#include "BusNames.h"
#include "FakeVantrel.h"
#include "HostInterface.h"
#include "MainLoop.h"
#include "PrivateBus.h"
#include "TextConvert.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tessark::plugin;
using tessark::testing::connectToBus;
using tessark::testing::FakeScript;
using tessark::testing::FakeVantrel;
using tessark::testing::FakeVantrelThread;
using tessark::testing::PrivateBus;
using tessark::testing::runFor;
using tessark::testing::runUntil;

namespace {

// The editor's callbacks are plain function pointers without a context argument, so what they
// record has to live in globals. LoadedPlugin::SetUp() clears them before each test.
std::string g_console;
std::vector<std::pair<QERGuid, int32_t>> g_fillRequests;

void consolePrint(const char* text)
{
    g_console += text;
}

// Stands for an editor that offers no tables. The size is read through an int32_t pointer because
// the requested table begins with its m_nSize field, which the plug-in must have set before
// asking.
int refuseEveryTable(const QERGuid* guid, void* table)
{
    g_fillRequests.emplace_back(*guid, *static_cast<int32_t*>(table));
    return 0;
}

// The texts are copied, so the checks do not depend on how long the plug-in keeps its strings.
struct MessageBoxCall {
    QERNativeWindow owner;
    std::string text, caption;
    uint32_t style;
};
std::vector<MessageBoxCall> g_boxes;

// Answers like a user who pressed OK, without opening a window.
int recordMessageBox(QERNativeWindow owner, const char* text, const char* caption, uint32_t style)
{
    g_boxes.push_back({ owner, text, caption, style });
    return kQERIdOk;
}

// Comparing bytes works because the GUID's fields fill its 16 bytes without padding.
bool sameGuid(const QERGuid& a, const QERGuid& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<std::string> g_editorEvents;

// Returns a literal, so the pointer stays valid however long the plug-in holds it.
const char* editorMapName()
{
    return "/maps/dm1.map";
}

void editorStartListening()
{
    g_editorEvents.push_back("start listening");
}

void editorStopListening()
{
    g_editorEvents.push_back("stop listening");
}

// The counterpart of refuseEveryTable(): it grants the one table that bus commands need and
// refuses others. Returning 1 tells the plug-in that the three functions are filled in.
int acceptAppTable(const QERGuid* guid, void* table)
{
    if (!sameGuid(*guid, QERAppBSPFrontendTable_GUID))
        return 0;
    auto* appTable = static_cast<_QERAppBSPFrontendTable*>(table);
    appTable->m_pfnMapName = editorMapName;
    appTable->m_pfnStartListen = editorStartListening;
    appTable->m_pfnStopListen = editorStopListening;
    return 1;
}

// Points the session bus of this process at another bus while it lives.
class ScopedSessionBus {
public:
    explicit ScopedSessionBus(const std::string& address)
    {
        const char* old = g_getenv(kName);
        // Kept apart from the text, so that a variable that was unset is removed again and not
        // left behind as an empty string.
        m_hadOld = old != nullptr;
        // The value is copied because a pointer from g_getenv() may become invalid once the
        // variable is changed.
        m_old = old ? old : "";
        g_setenv(kName, address.c_str(), TRUE);
    }
    ~ScopedSessionBus()
    {
        if (m_hadOld)
            g_setenv(kName, m_old.c_str(), TRUE);
        else
            g_unsetenv(kName);
    }

private:
    static constexpr char kName[] = "DBUS_SESSION_BUS_ADDRESS";
    bool m_hadOld;
    std::string m_old;
};

// Asks the bus daemon itself, so the answer does not depend on the client in question still
// responding.
bool nameHasOwner(GDBusConnection* connection, const std::string& name)
{
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    // A failed query counts as "still owned". The callers wait for the name to disappear, and an
    // error must not pass for that.
    gboolean owned = TRUE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        // The reply belongs to the caller and is released here. The argument tuple needs no
        // release, since the call takes over its floating reference.
        g_variant_unref(reply);
    }
    return owned;
}

} // namespace

// The editor's offsets are those of its 32-bit layout: 8 bytes of header, then 4 per function. So
// 0x4c is 76, and (76 - 8) / 4 gives slot 17. The member offset uses this build's pointer size
// instead, which makes slot 17 lie at 8 + 17 * 8 = 144 with 64-bit pointers.
TEST(HostInterface, SlotsFollowTheEditorOffsets)
{
    struct Entry {
        int editorOffset;
        int slot;
        size_t memberOffset;
    };
    const Entry functions[] = {
        { .editorOffset = 0x4c, .slot = 17, .memberOffset = offsetof(QERFuncTable, m_pfnPrint) },
        { .editorOffset = 0xd4, .slot = 51, .memberOffset = offsetof(QERFuncTable, m_pfnKeyValue) },
        { .editorOffset = 0xdc, .slot = 53, .memberOffset = offsetof(QERFuncTable, m_pfnFillInterface) },
        { .editorOffset = 0xfc, .slot = 61, .memberOffset = offsetof(QERFuncTable, m_pfnGamePath) },
        { .editorOffset = 0x100, .slot = 62, .memberOffset = offsetof(QERFuncTable, m_pfnToolsPath) },
    };
    for (const Entry& entry : functions) {
        EXPECT_EQ(QERFuncSlot(entry.editorOffset), entry.slot) << entry.editorOffset;
        EXPECT_EQ(entry.memberOffset, 8 + entry.slot * sizeof(void*)) << entry.editorOffset;
    }
    // 288 is the end of the 32-bit table: (288 - 8) / 4 = 70 slots, the same number the size check
    // below uses.
    EXPECT_EQ(QERFuncSlot(288), kQERFuncSlots);
    EXPECT_EQ(sizeof(QERFuncTable), 8 + 70 * sizeof(void*));

    // These tables have only a 4-byte size field in front, so offset 4 is slot 0. With 64-bit
    // pointers that field is padded to 8 bytes, which is why the member offset below counts it as
    // one whole pointer.
    const Entry app[] = {
        { .editorOffset = 4, .slot = 0, .memberOffset = offsetof(_QERAppBSPFrontendTable, m_pfnMapName) },
        { .editorOffset = 8, .slot = 1, .memberOffset = offsetof(_QERAppBSPFrontendTable, m_pfnStartListen) },
        { .editorOffset = 12, .slot = 2, .memberOffset = offsetof(_QERAppBSPFrontendTable, m_pfnStopListen) },
    };
    const Entry plug[] = {
        { .editorOffset = 4,
            .slot = 0,
            .memberOffset = offsetof(_QERPlugBSPFrontendTable, m_pfnListBspCommands) },
        { .editorOffset = 8,
            .slot = 1,
            .memberOffset = offsetof(_QERPlugBSPFrontendTable, m_pfnRunBspCommand) },
        { .editorOffset = 12,
            .slot = 2,
            .memberOffset = offsetof(_QERPlugBSPFrontendTable, m_pfnOnEndListen) },
    };
    // In the braced list both arrays decay to pointers and lose their length, so the inner loop
    // has to name the 3 itself.
    for (const auto& table : { app, plug }) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(QERBspSlot(table[i].editorOffset), table[i].slot);
            EXPECT_EQ(table[i].memberOffset, sizeof(void*) * (1 + table[i].slot));
        }
    }
    EXPECT_EQ(sizeof(_QERAppBSPFrontendTable), 4 * sizeof(void*));
    EXPECT_EQ(sizeof(_QERPlugBSPFrontendTable), 4 * sizeof(void*));
}

// The first field of the plug-in table's GUID, 0x8ED6A480, must lie in memory as 80 A4 D6 8E. The
// last eight bytes are a plain array and keep their written order.
TEST(HostInterface, GuidsHaveTheEditorsBytes)
{
    // The GUIDs as the editor keeps them in memory (first three fields little-endian).
    const unsigned char plug[16]
        = { 0x80, 0xA4, 0xD6, 0x8E, 0x5E, 0xBA, 0xD3, 0x11, 0xA3, 0xE3, 0x00, 0x04, 0xAC, 0x96, 0xD4, 0xC3 };
    const unsigned char app[16]
        = { 0x66, 0xF3, 0xCC, 0xA2, 0x60, 0xBA, 0xD3, 0x11, 0xA3, 0xE3, 0x00, 0x04, 0xAC, 0x96, 0xD4, 0xC3 };
    EXPECT_EQ(std::memcmp(&QERPlugBSPFrontendTable_GUID, plug, 16), 0);
    EXPECT_EQ(std::memcmp(&QERAppBSPFrontendTable_GUID, app, 16), 0);
}

// Loads the library anew for each test, so what the plug-in keeps between calls starts fresh,
// provided the previous unload really removed it; UnloadReallyUnloads checks that. Tests call the
// exports through the pointers looked up here, normally after startAsEditor(), and read the
// results from the globals above.
class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_console.clear();
        g_fillRequests.clear();
        g_boxes.clear();
        g_editorEvents.clear();
        // RTLD_NOW resolves the library's functions at once, so a missing one fails here and not
        // in the middle of a test. RTLD_LOCAL keeps its symbols from serving other libraries.
        m_library = dlopen(TESSARK_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        init = symbol<PFN_QERPlug_Init>("QERPlug_Init");
        getName = symbol<PFN_QERPlug_GetName>("QERPlug_GetName");
        getCommandList = symbol<PFN_QERPlug_GetCommandList>("QERPlug_GetCommandList");
        dispatch = symbol<PFN_QERPlug_Dispatch>("QERPlug_Dispatch");
        getFuncTable = symbol<PFN_QERPlug_GetFuncTable>("QERPlug_GetFuncTable");
        requestInterface = symbol<PFN_QERPlug_RequestInterface>("QERPlug_RequestInterface");
        setMessageBox = symbol<PFN_TessarkPlugin_SetMessageBox>("TessarkPlugin_SetMessageBox");
        // Builds the chain the plug-in follows to the main window: a slot of the object points to
        // the inner block, and a slot of that points to the window handle.
        m_windowInner[kQERMainWindowInnerSlot] = &m_window;
        m_windowObject[kQERMainWindowObjectSlot] = m_windowInner;
    }

    void TearDown() override
    {
        // Null when loading failed or when a test has unloaded the library itself, so it is not
        // closed twice.
        if (m_library)
            dlclose(m_library);
    }

    template <typename Function> Function symbol(const char* name)
    {
        auto function = reinterpret_cast<Function>(dlsym(m_library, name));
        // A non-fatal check, because a function that returns a value cannot use ASSERT. A missing
        // export is reported by its name.
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // As the editor starts a plug-in: QERPlug_Init, then the table handed out and filled.
    QERFuncTable* startAsEditor()
    {
        // Init has to come first: it clears the function table, and would wipe callbacks entered
        // before it.
        init(nullptr, m_windowObject);
        auto* table = static_cast<QERFuncTable*>(getFuncTable());
        table->m_pfnPrint = consolePrint;
        table->m_pfnFillInterface = refuseEveryTable;
        // The table belongs to the plug-in. A test may replace single callbacks through this
        // pointer, but must not use it after dlclose().
        return table;
    }

    _QERPlugBSPFrontendTable requestBspTable()
    {
        _QERPlugBSPFrontendTable table = {};
        // The plug-in compares this size before it fills anything, so it must be set before the
        // request.
        table.m_nSize = sizeof table;
        EXPECT_EQ(requestInterface(&QERPlugBSPFrontendTable_GUID, &table), 1);
        return table;
    }

    void* m_library = nullptr;
    // An arbitrary handle value: the tests only check that it comes back as the owner of the
    // message box.
    QERNativeWindow m_window = 0x5A17;
    // Just long enough for the slot that is used; the other entries stay null.
    void* m_windowInner[kQERMainWindowInnerSlot + 1] = {};
    void* m_windowObject[kQERMainWindowObjectSlot + 1] = {};

    PFN_QERPlug_Init init = nullptr;
    PFN_QERPlug_GetName getName = nullptr;
    PFN_QERPlug_GetCommandList getCommandList = nullptr;
    PFN_QERPlug_Dispatch dispatch = nullptr;
    PFN_QERPlug_GetFuncTable getFuncTable = nullptr;
    PFN_QERPlug_RequestInterface requestInterface = nullptr;
    PFN_TessarkPlugin_SetMessageBox setMessageBox = nullptr;
};

TEST_F(LoadedPlugin, ExportsGiveTheirTexts)
{
    EXPECT_STREQ(init(nullptr, m_windowObject), "Vantrel v2.0 plugin for GTKRadiant");
    EXPECT_STREQ(getName(), "Tessark plugin");
    EXPECT_STREQ(getCommandList(), "About...");
    // The editor gets the commands as one text, separated by semicolons.
    EXPECT_STREQ(requestBspTable().m_pfnListBspCommands(), "Tessark;Open Tessark;Build Map");
}

TEST_F(LoadedPlugin, InitPreparesTheFunctionTable)
{
    init(nullptr, m_windowObject);
    auto* table = static_cast<QERFuncTable*>(getFuncTable());
    // Init again over a table the editor filled: every byte is prepared anew.
    std::memset(table, 0xAB, sizeof *table);
    init(nullptr, m_windowObject);

    // Comparing the bits avoids any question of rounding: 0x3FD9999A is the float nearest to 1.7.
    uint32_t versionBits = 0;
    std::memcpy(&versionBits, &table->m_fVersion, 4);
    EXPECT_EQ(versionBits, 0x3FD9999Au);
    EXPECT_EQ(table->m_nSize, int32_t(sizeof(QERFuncTable)));
    const auto* bytes = reinterpret_cast<const unsigned char*>(table);
    // The version and the size take 4 bytes each, so the part that must be zero starts at byte 8.
    for (size_t i = 8; i < sizeof(QERFuncTable); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(LoadedPlugin, RequestInterfaceFillsOnlyTheBspTableOfTheRightSize)
{
    // Gives the plug-in a console, without which the warnings could not be seen.
    startAsEditor();
    // Differs from the plug-in table's GUID in the last byte only, C4 instead of C3, so a
    // comparison that stops early would be caught.
    const QERGuid otherGuid
        = { 0x8ED6A480, 0xBA5E, 0x11D3, { 0xA3, 0xE3, 0x00, 0x04, 0xAC, 0x96, 0xD4, 0xC4 } };
    struct Case {
        const QERGuid* guid;
        int32_t size;
        int result;
        const char* console;
    };
    const char* warning = "WARNING: wrong m_nSize in Radiant-requested _QERPlugBSPFrontendTable interface\n";
    const int32_t rightSize = sizeof(_QERPlugBSPFrontendTable);
    // The GUID is judged before the size: a foreign GUID with size 20 is refused silently, while
    // the right GUID with size 20 also warns. 20 is wrong for 32-bit and 64-bit builds, where four
    // pointers take 16 or 32 bytes.
    const Case cases[] = {
        { .guid = &QERPlugBSPFrontendTable_GUID, .size = rightSize, .result = 1, .console = "" },
        { .guid = &QERPlugBSPFrontendTable_GUID, .size = 20, .result = 0, .console = warning },
        { .guid = &QERPlugBSPFrontendTable_GUID, .size = 0, .result = 0, .console = warning },
        { .guid = &otherGuid, .size = rightSize, .result = 0, .console = "" },
        { .guid = &QERAppBSPFrontendTable_GUID, .size = rightSize, .result = 0, .console = "" },
        { .guid = &otherGuid, .size = 20, .result = 0, .console = "" },
    };
    for (const Case& c : cases) {
        g_console.clear();
        _QERPlugBSPFrontendTable table = {};
        table.m_nSize = c.size;
        EXPECT_EQ(requestInterface(c.guid, &table), c.result) << c.size;
        EXPECT_EQ(g_console, c.console) << c.size;
        // The caller's size is left alone in every case, and a refused table gets none of its
        // three functions.
        EXPECT_EQ(table.m_nSize, c.size);
        EXPECT_EQ(table.m_pfnListBspCommands != nullptr, c.result == 1);
        EXPECT_EQ(table.m_pfnRunBspCommand != nullptr, c.result == 1);
        EXPECT_EQ(table.m_pfnOnEndListen != nullptr, c.result == 1);
    }
}

TEST_F(LoadedPlugin, MessagesBeforeTheTableIsHandedOutAreLost)
{
    // The table has not been handed out yet, so there is no print function and the warning about
    // size 20 has nowhere to go.
    init(nullptr, m_windowObject);
    _QERPlugBSPFrontendTable table = {};
    table.m_nSize = 20;
    EXPECT_EQ(requestInterface(&QERPlugBSPFrontendTable_GUID, &table), 0);

    auto* functions = static_cast<QERFuncTable*>(getFuncTable());
    functions->m_pfnPrint = consolePrint;
    EXPECT_EQ(g_console, ""); // nothing was kept back either
    // The same request again, now with a console: exactly one warning shows that the earlier one
    // was not stored and printed late.
    EXPECT_EQ(requestInterface(&QERPlugBSPFrontendTable_GUID, &table), 0);
    EXPECT_EQ(g_console, "WARNING: wrong m_nSize in Radiant-requested _QERPlugBSPFrontendTable interface\n");
}

TEST_F(LoadedPlugin, DispatchMatchesCommandsExactly)
{
    startAsEditor();
    setMessageBox(recordMessageBox);
    struct Case {
        const char* command;
        size_t boxes;
        const char* console;
    };
    // Letter case, a missing ending and surrounding spaces all prevent a match, and an unknown
    // command is ignored without a message. "Test..." is recognised, but there is no object yet
    // for it to use.
    const Case cases[] = {
        { .command = "About...", .boxes = 1, .console = "" },
        { .command = "about...", .boxes = 0, .console = "" },
        { .command = "ABOUT...", .boxes = 0, .console = "" },
        { .command = "About", .boxes = 0, .console = "" },
        { .command = "About... ", .boxes = 0, .console = "" },
        { .command = " About...", .boxes = 0, .console = "" },
        { .command = "", .boxes = 0, .console = "" },
        { .command = "Test...", .boxes = 0, .console = "WARNING: Test... ignored, no Tessark object\n" },
        { .command = "test...", .boxes = 0, .console = "" },
        { .command = "Test", .boxes = 0, .console = "" },
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        g_console.clear();
        float vMin[3] = {}, vMax[3] = {};
        dispatch(c.command, vMin, vMax, false);
        EXPECT_EQ(g_boxes.size(), c.boxes) << '"' << c.command << '"';
        EXPECT_EQ(g_console, c.console) << '"' << c.command << '"';
    }
}

TEST_F(LoadedPlugin, AboutBoxIsOwnedByTheMainWindow)
{
    startAsEditor();
    setMessageBox(recordMessageBox);
    dispatch("About...", nullptr, nullptr, false);
    // Fatal, because the lines below read the first element, which does not exist if no box was
    // shown.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].owner, m_window);
    EXPECT_EQ(g_boxes[0].text, "Vantrel v2.0 plugin for GTKRadiant");
    EXPECT_EQ(g_boxes[0].caption, "About ...");
    EXPECT_EQ(g_boxes[0].style, kQERMbOk);
}

TEST_F(LoadedPlugin, AboutBoxWithoutAPresenterGoesToTheConsole)
{
    startAsEditor();
    // No presenter was set in this freshly loaded library, so caption and text are joined with a
    // colon and printed.
    dispatch("About...", nullptr, nullptr, false);
    EXPECT_EQ(g_console, "About ...: Vantrel v2.0 plugin for GTKRadiant\n");
}

TEST_F(LoadedPlugin, RefusedAppTableDropsEveryCommand)
{
    startAsEditor();
    _QERPlugBSPFrontendTable bsp = requestBspTable();
    // Nothing may reach the bus: a connection attempt would log an exception.
    const char* oldAddress = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before the variable is changed, since the old pointer may not outlive that.
    std::string savedAddress = oldAddress ? oldAddress : "";
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", TRUE);
    bsp.m_pfnRunBspCommand("Build Map");
    bsp.m_pfnRunBspCommand("Open Tessark");
    bsp.m_pfnOnEndListen(2);
    if (oldAddress)
        g_setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress.c_str(), TRUE);
    else
        g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(g_console,
        "WARNING: interface request failed for _QERAppBSPFrontendTable in TessarkPlugin\n"
        "WARNING: interface request failed for _QERAppBSPFrontendTable in TessarkPlugin\n");
    // Three calls but two requests: the two commands ask for the table, the end of listening does
    // not.
    ASSERT_EQ(g_fillRequests.size(), 2u);
    for (const auto& [guid, size] : g_fillRequests) {
        EXPECT_TRUE(sameGuid(guid, QERAppBSPFrontendTable_GUID));
        EXPECT_EQ(size, int32_t(sizeof(_QERAppBSPFrontendTable)));
    }
}

TEST_F(LoadedPlugin, EndListenBeforeAnyCommandDoesNothing)
{
    startAsEditor();
    // With no command run before, there is no object to tell, and the callback neither asks the
    // editor for its table nor prints.
    requestBspTable().m_pfnOnEndListen(0x10002);
    EXPECT_EQ(g_console, "");
    EXPECT_TRUE(g_fillRequests.empty());
}

TEST_F(LoadedPlugin, UnloadReallyUnloads)
{
    startAsEditor();
    // dlclose() can report success while the library stays mapped, so its result alone proves
    // little. With RTLD_NOLOAD, dlopen() returns a handle only for a library that is still loaded.
    ASSERT_EQ(dlclose(m_library), 0);
    m_library = nullptr;
    EXPECT_EQ(dlopen(TESSARK_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Unloading must take the plug-in off the bus: with a subscription or a call left behind,
// the host's main loop would later call into the unmapped library.
TEST_F(LoadedPlugin, UnloadReleasesTheObjectAndLeavesTheBus)
{
    PrivateBus bus;
    // The fake runs in its own thread because the plug-in is called directly here and waits for
    // its answers; a fake in this thread could not give them.
    FakeVantrelThread vantrel(bus.address());
    // Must be in place before the first command, which is when the plug-in connects to the session
    // bus.
    ScopedSessionBus session(bus.address());
    startAsEditor()->m_pfnFillInterface = acceptAppTable;
    requestBspTable().m_pfnRunBspCommand("Build Map");
    // The advise is answered after the command has returned, so the main loop has to run until the
    // link is reported.
    ASSERT_TRUE(
        runUntil([] { return g_console.find("g_DDELinkStatus = LinkOK\n") != std::string::npos; }, 10000))
        << g_console;
    std::string client;
    vantrel.run([&](FakeVantrel& fake) {
        // The plug-in's own name on the bus, taken while the link stands, to check after the
        // unload that this connection is gone.
        client = fake.linkedClient();
        // 14 bytes are the 13 letters and the terminating zero. The arrival of this text proves
        // that the subscription was live before the unload.
        fake.emitData({ std::string("TriggerListen\0", 14) });
    });
    ASSERT_TRUE(runUntil([] { return !g_editorEvents.empty(); }, 10000));
    EXPECT_EQ(g_editorEvents, std::vector<std::string> { "start listening" });

    ASSERT_EQ(dlclose(m_library), 0);
    m_library = nullptr;
    GDBusConnection* observer = connectToBus(bus.address());
    // Polled, because the daemon may notice the closed connection only a moment after dlclose()
    // returns.
    EXPECT_TRUE(runUntil([&] { return !nameHasOwner(observer, client); }, 5000));
    bool released = false;
    // The release is sent during the unload, but the fake handles it in its own thread and so
    // perhaps later.
    EXPECT_TRUE(runUntil(
        [&] {
            vantrel.run([&](FakeVantrel& fake) {
                released = fake.called("Release(" + tessark::testing::vantrelbus::objectPath(1) + ")");
            });
            return released;
        },
        5000));
    g_object_unref(observer);
}

TEST_F(LoadedPlugin, UnloadWithTheAdviseUnansweredLeavesNothingBehind)
{
    PrivateBus bus;
    FakeScript script;
    // The fake keeps the advise unanswered, which leaves a call pending at the moment of the
    // unload.
    script.holdAdvise = true;
    FakeVantrelThread vantrel(bus.address(), script);
    ScopedSessionBus session(bus.address());
    startAsEditor()->m_pfnFillInterface = acceptAppTable;
    requestBspTable().m_pfnRunBspCommand("Build Map");
    // The log ends after the acknowledged Initiate: neither success nor refusal of the advise is
    // reported while its answer is outstanding.
    EXPECT_EQ(
        g_console, "Calling DispatchBSPCommand...Done\nInitiating DDE link...Done, Received WM_DDE_ACK!\n");
    bool advised = false;
    // Waits until the advise has reached the fake. Otherwise the library might be unloaded before
    // the call that this test is about was under way.
    ASSERT_TRUE(runUntil(
        [&] {
            vantrel.run([&](FakeVantrel& fake) { advised = fake.called("Advise(TalkBack|1)"); });
            return advised;
        },
        5000));

    ASSERT_EQ(dlclose(m_library), 0);
    m_library = nullptr;
    // The advise's answer comes now, and a talk-back text: neither may reach the gone library.
    vantrel.run([](FakeVantrel& fake) {
        fake.emitData({ std::string("TriggerListen\0", 14) });
        fake.leave();
    });
    // Gives late messages time to be delivered. A callback left behind would now jump into
    // unmapped memory and end the test program.
    runFor(300);
    EXPECT_TRUE(g_editorEvents.empty());
}

// The limit counts bytes of the target encoding, not characters, and a character that does not fit
// whole is left out.
TEST(TextConvert, Utf8ToEditorCutsBetweenCharacters)
{
    struct Case {
        std::string utf8;
        const char* charset;
        size_t maxBytes;
        std::string expected;
    };
    std::string longUmlauts;
    for (int i = 0; i < 2000; ++i)
        longUmlauts += "ä";
    // Three "ä" take 6 bytes in UTF-8, so a limit of 5 keeps two; in ISO-8859-1 they take one byte
    // each, and a limit of 2 keeps two. An invalid byte becomes the replacement character EF BF
    // BD, and a character the charset lacks becomes "?". The literal "a\xA4" is split from "b"
    // because the hex escape would otherwise take in the b as a digit.
    const Case cases[] = {
        { .utf8 = "abc", .charset = "UTF-8", .maxBytes = 10, .expected = "abc" },
        { .utf8 = "ääa", .charset = "UTF-8", .maxBytes = 5, .expected = "ääa" },
        { .utf8 = "äää", .charset = "UTF-8", .maxBytes = 5, .expected = "ää" },
        { .utf8 = "€€", .charset = "UTF-8", .maxBytes = 5, .expected = "€" },
        { .utf8 = "€€", .charset = "UTF-8", .maxBytes = 6, .expected = "€€" },
        { .utf8 = "😀x", .charset = "UTF-8", .maxBytes = 3, .expected = "" },
        { .utf8 = longUmlauts,
            .charset = "UTF-8",
            .maxBytes = 1023,
            .expected = longUmlauts.substr(0, 1022) },
        { .utf8 = "\xFFok", .charset = "UTF-8", .maxBytes = 10, .expected = "\xEF\xBF\xBDok" },
        { .utf8 = "äää", .charset = "ISO-8859-1", .maxBytes = 2, .expected = "\xE4\xE4" },
        { .utf8 = "a€b", .charset = "ISO-8859-1", .maxBytes = 10, .expected = "a?b" },
        { .utf8 = "a€b",
            .charset = "ISO-8859-15",
            .maxBytes = 10,
            .expected = "a\xA4"
                        "b" },
        { .utf8 = longUmlauts,
            .charset = "ISO-8859-1",
            .maxBytes = 1023,
            .expected = std::string(1023, '\xE4') },
        { .utf8 = "", .charset = "UTF-8", .maxBytes = 10, .expected = "" },
    };
    // Only the first 20 bytes go into the failure message, to keep the 4000-byte case readable.
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToEditor(c.utf8, c.maxBytes, c.charset), c.expected)
            << c.utf8.substr(0, 20) << " " << c.charset;
}

TEST(TextConvert, EditorToUtf8ReadsTheEditorsEncoding)
{
    struct Case {
        const char* text;
        const char* charset;
        std::string expected;
    };
    // A null text gives an empty string. Byte E4 is "ä" in ISO-8859-1, but invalid on its own in
    // UTF-8 and outside ASCII, which ANSI_X3.4-1968 names; there it becomes the replacement
    // character and the rest of the path is kept.
    const Case cases[] = {
        { .text = nullptr, .charset = "UTF-8", .expected = "" },
        { .text = nullptr, .charset = "ISO-8859-1", .expected = "" },
        { .text = "/maps/dm1.map", .charset = "ANSI_X3.4-1968", .expected = "/maps/dm1.map" },
        { .text = "/maps/\xE4.map", .charset = "ISO-8859-1", .expected = "/maps/ä.map" },
        { .text = "/maps/ä.map", .charset = "UTF-8", .expected = "/maps/ä.map" },
        { .text = "/maps/\xE4.map", .charset = "UTF-8", .expected = "/maps/\xEF\xBF\xBD.map" },
        { .text = "/maps/\xE4.map", .charset = "ANSI_X3.4-1968", .expected = "/maps/\xEF\xBF\xBD.map" },
    };
    // Writing a null char pointer to the stream is undefined, so the null cases print a word
    // instead.
    for (const Case& c : cases)
        EXPECT_EQ(editorToUtf8(c.text, c.charset), c.expected)
            << (c.text ? c.text : "(null)") << " " << c.charset;
}

TEST(DescribeError, TakesTheBusErrorsMessage)
{
    EXPECT_EQ(describeError(nullptr), "no info on error");

    struct Case {
        std::string message;
        std::string expected;
    };
    // An empty message counts as no information, percent signs pass through unchanged, and 3000
    // characters are cut to one less than the buffer, which leaves room for the terminator.
    const Case cases[] = {
        { .message = "Invalid procedure call or argument", .expected = "Invalid procedure call or argument" },
        { .message = "", .expected = "no info on error" },
        { .message = "100% done %s %n", .expected = "100% done %s %n" },
        { .message = std::string(3000, 'x'), .expected = std::string(kErrorTextBuffer - 1, 'x') },
    };
    for (const Case& c : cases) {
        // GLib puts the remote error's name in front of the message here, so the expected texts
        // also show that describeError() takes this prefix off.
        GError* error
            = g_dbus_error_new_for_dbus_error(tessark::testing::vantrelbus::kFailed, c.message.c_str());
        ASSERT_TRUE(g_dbus_error_is_remote_error(error));
        EXPECT_EQ(describeError(error), c.expected);
        g_error_free(error);
    }

    // An error raised in this process carries no such prefix and must come back whole.
    GError* local = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "Could not connect");
    EXPECT_EQ(describeError(local), "Could not connect");
    g_error_free(local);
}
