// AutomationObject over a private bus: the methods, the objects' life and the bus name.
#include "FakeProgram.h"
#include "FileBytes.h"
#include "LinkRig.h"
#include "PollUntil.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the sanitizer's own allocator serves the heap and glibc's mallinfo2 does
// not describe it, so the sanitizer is asked for the size. The function is declared by hand, which
// needs no sanitizer header.
extern "C" std::size_t __sanitizer_get_heap_size();
#else
#include <malloc.h>
#endif

using namespace tessark;
using namespace tessark::testing;

// Runs a table of cases, each on a fresh rig: the stored settings go in, RadiantSettings is called
// once, and then the model's paths, the object's properties and the bytes of the settings file are
// compared. A stored path wins over the argument for that path alone, so a stored game folder and
// tools taken from the call can be mixed.
TEST(RadiantSettings, StoredPathsWinAndNothingIsWritten)
{
    struct Case {
        const char* name;
        const char *storedGame = nullptr, *storedQ3map = nullptr,
                   *storedBspc = nullptr; // nullptr: not stored
        const char *gamepath, *toolspath; // the call's arguments
        // With no game folder stored, the folder is the game path without its last 10 characters,
        // the length of "quake3.exe", whatever the program is called. "/games/q3/quake3.exe" has
        // 20 characters and keeps 10, "/games/q3/"; "/g/q3/ioq3.x86" has 14 and keeps 4, "/g/q".
        // The compilers are the tools path with the file name put straight after it, so the tools
        // path has to end in a separator.
        const char *game, *gameExe, *q3map, *bspc; // the paths the build takes
        // The game path as it came and the number of characters kept from it, as text. Both stay
        // empty when a game folder is stored, because the argument is then not used at all.
        const char *strQ3path = "", *strQ3pathLen = ""; // the object's properties
    } cases[] = {
        {
            .name = "nothing stored, Windows path",
            .gamepath = "C:\\Quake3\\quake3.exe",
            .toolspath = "C:\\tools\\",
            .game = "C:\\Quake3\\",
            .gameExe = "C:\\Quake3\\quake3.exe",
            .q3map = "C:\\tools\\q3map.exe",
            .bspc = "C:\\tools\\bspc.exe",
            .strQ3path = "C:\\Quake3\\quake3.exe",
            .strQ3pathLen = "10",
        },
        {
            .name = "nothing stored",
            .gamepath = "/games/q3/quake3.exe",
            .toolspath = "/games/tools/",
            .game = "/games/q3/",
            .gameExe = "/games/q3/quake3.exe",
            .q3map = "/games/tools/q3map.exe",
            .bspc = "/games/tools/bspc.exe",
            .strQ3path = "/games/q3/quake3.exe",
            .strQ3pathLen = "10",
        },
        {
            .name = "another program name keeps the arithmetic",
            .gamepath = "/g/q3/ioq3.x86",
            .toolspath = "/t/",
            .game = "/g/q",
            .gameExe = "/g/q3/ioq3.x86",
            .q3map = "/t/q3map.exe",
            .bspc = "/t/bspc.exe",
            .strQ3path = "/g/q3/ioq3.x86",
            .strQ3pathLen = "4",
        },
        {
            .name = "just the file name",
            .gamepath = "quake3.exe",
            .toolspath = "",
            .game = "",
            .gameExe = "quake3.exe",
            .q3map = "q3map.exe",
            .bspc = "bspc.exe",
            .strQ3path = "quake3.exe",
            .strQ3pathLen = "0",
        },
        {
            .name = "everything stored",
            .storedGame = "/s/q3/",
            .storedQ3map = "/s/q3map.exe",
            .storedBspc = "/s/bspc.exe",
            .gamepath = "/games/q3/quake3.exe",
            .toolspath = "/games/tools/",
            .game = "/s/q3/",
            .gameExe = "/s/q3/quake3.exe",
            .q3map = "/s/q3map.exe",
            .bspc = "/s/bspc.exe",
            .strQ3path = "",
            .strQ3pathLen = "",
        },
        {
            .name = "stored game, a short editor path is ignored",
            .storedGame = "/s/q3/",
            .gamepath = "q3",
            .toolspath = "/t/",
            .game = "/s/q3/",
            .gameExe = "/s/q3/quake3.exe",
            .q3map = "/t/q3map.exe",
            .bspc = "/t/bspc.exe",
            .strQ3path = "",
            .strQ3pathLen = "",
        },
        {
            .name = "only the tools stored",
            .storedQ3map = "/s/q3map.exe",
            .storedBspc = "/s/bspc.exe",
            .gamepath = "/games/q3/quake3.exe",
            .toolspath = "/t/",
            .game = "/games/q3/",
            .gameExe = "/games/q3/quake3.exe",
            .q3map = "/s/q3map.exe",
            .bspc = "/s/bspc.exe",
            .strQ3path = "/games/q3/quake3.exe",
            .strQ3pathLen = "10",
        },
    };
    for (const Case& c : cases) {
        LinkRig rig;
        const std::pair<const char*, const char*> stored[] = { { "Quake3path", c.storedGame },
            { "Q3map.exe", c.storedQ3map }, { "Bspc.exe", c.storedBspc } };
        // A null value leaves its key out of the file, which is a different case from a stored
        // empty text. This has to be done before startLink, so that the program starts with the
        // settings in place.
        for (auto [key, value] : stored) {
            if (value) {
                EXPECT_TRUE(rig.store->saveSetting("MAIN", key, value).ok());
            }
        }
        auto& app = rig.startLink();
        // Taken after the start, so that whatever the start itself writes is not counted against
        // the call.
        const QByteArray before = bytesOf(rig.store->file());
        const QString object = rig.plugin->create();
        const QDBusMessage r
            = rig.plugin->object(object, "RadiantSettings", { c.gamepath, "basepath text", c.toolspath });
        ASSERT_TRUE(succeeded(r)) << c.name << ": " << r.errorMessage().toStdString();
        EXPECT_TRUE(r.arguments().isEmpty()) << c.name;
        EXPECT_EQ(app.model().paths().game, c.game) << c.name;
        EXPECT_EQ(app.model().gameExePath(), c.gameExe) << c.name;
        EXPECT_EQ(app.model().paths().mapCompiler, c.q3map) << c.name;
        EXPECT_EQ(app.model().paths().botCompiler, c.bspc) << c.name;
        EXPECT_EQ(rig.plugin->property(object, "strQ3path"), c.strQ3path) << c.name;
        EXPECT_EQ(rig.plugin->property(object, "strQ3pathLen"), c.strQ3pathLen) << c.name;
        EXPECT_EQ(rig.plugin->property(object, "gamepath"), "") << c.name << ": arguments are not properties";
        EXPECT_EQ(bytesOf(rig.store->file()), before) << c.name;
    }
}

// "q3.exe" has 6 characters, and 6 - 10 gives -4. The two properties already hold the path and
// that length when the call fails, while the model keeps what it had, the tools included, although
// the tools path in the call was usable.
TEST(RadiantSettings, ShortGamePathWithNothingStoredFailsAfterSettingTheTwoProperties)
{
    LinkRig rig;
    auto& app = rig.startLink();
    // Values that differ from both empty and the call's arguments, so that a path cleared or half
    // applied by the failing call would show.
    app.model().setPath(&settings::Paths::game, "/before/");
    app.model().setGameExePath("/before/quake3.exe");
    app.model().setPath(&settings::Paths::mapCompiler, "/before/q3map.exe");
    app.model().setPath(&settings::Paths::botCompiler, "/before/bspc.exe");
    const QString object = rig.plugin->create();
    const QDBusMessage r = rig.plugin->object(object, "RadiantSettings", { "q3.exe", "", "/tools/" });
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(r.errorName(), QDBusError::errorString(QDBusError::InvalidArgs));
    EXPECT_TRUE(r.errorMessage().startsWith("Invalid procedure call or argument: "))
        << r.errorMessage().toStdString();
    EXPECT_TRUE(r.errorMessage().contains("q3.exe"));
    EXPECT_EQ(rig.plugin->property(object, "strQ3path"), "q3.exe");
    EXPECT_EQ(rig.plugin->property(object, "strQ3pathLen"), "-4");
    EXPECT_EQ(app.model().paths().game, "/before/");
    EXPECT_EQ(app.model().gameExePath(), "/before/quake3.exe");
    EXPECT_EQ(app.model().paths().mapCompiler, "/before/q3map.exe");
    EXPECT_EQ(app.model().paths().botCompiler, "/before/bspc.exe");
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "Ping"))) << "the object survives a failed call";
}

// Writes all seven properties of one object before reading any back. A property that shared its
// storage with another would then return the later text, and storage shared between objects would
// show in the second one, which has to stay empty.
TEST(Objects, EachHasItsOwnSevenPropertiesOverTheBus)
{
    LinkRig rig;
    rig.startLink();
    const QString first = rig.plugin->create();
    const QString second = rig.plugin->create();
    EXPECT_EQ(first, QString::fromStdString(vantrelbus::objectPath(1)));
    EXPECT_EQ(second, QString::fromStdString(vantrelbus::objectPath(2)));
    const QStringList names
        = { "strQ3path", "strQ3pathLen", "strQ3pathNoFile", "gamepath", "mapname", "basepath", "toolspath" };
    for (const QString& name : names) {
        EXPECT_EQ(rig.plugin->property(first, name), "") << name.toStdString();
        EXPECT_TRUE(succeeded(rig.plugin->setProperty(first, name, "value of " + name)))
            << name.toStdString();
    }
    for (const QString& name : names) {
        EXPECT_EQ(rig.plugin->property(first, name), "value of " + name) << name.toStdString();
        EXPECT_EQ(rig.plugin->property(second, name), "") << name.toStdString();
    }
    // GetAll is compared by its number of entries, so an eighth property added to the interface
    // fails here until the list of names is extended.
    const QDBusMessage all = rig.plugin->call(second, kProperties, "GetAll", { kObjectInterface });
    ASSERT_TRUE(succeeded(all));
    EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().first()).keys().size(), names.size());
}

TEST(Objects, PingAndDoDdeSucceedBeforeAnySettingsAndReturnNothing)
{
    LinkRig rig;
    auto& app = rig.startLink();
    const QString object = rig.plugin->create();
    const QDBusMessage ping = rig.plugin->object(object, "Ping");
    EXPECT_TRUE(succeeded(ping));
    EXPECT_TRUE(ping.arguments().isEmpty());
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "DoDDE")));
    // DoDDE sets the text in the program and also loads the talk-back source that the link's
    // clients read, so both are checked. The source is asserted to exist before it is used, as the
    // server returns null until it is loaded.
    EXPECT_EQ(app.talkBack().text(), "Pointfile");
    ASSERT_NE(rig.server->loadedTalkBackSource(), nullptr);
    EXPECT_EQ(rig.server->loadedTalkBackSource()->text(), "Pointfile");
}

// Three objects of two clients end in two ways: one by Release and one because its creator left
// the bus. What is left at the end is the object its living creator did not release.
TEST(Objects, ReleaseAndALeavingClientEndTheirObjectsOnly)
{
    LinkRig rig;
    rig.startLink(false);
    auto other = rig.newClient();
    const QString released = rig.plugin->create();
    const QString kept = rig.plugin->create();
    const QString othersObject = other->create();
    ASSERT_EQ(rig.server->factory().count(), 3);

    EXPECT_TRUE(succeeded(rig.plugin->object(released, "Release")));
    // The path of a released object answers with an error at once; its neighbour of the same
    // client goes on working.
    const QDBusMessage gone = rig.plugin->object(released, "Ping");
    EXPECT_EQ(gone.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(succeeded(rig.plugin->object(kept, "Ping")));

    other->leave();
    // That a client has left is learned from the bus and not from a call of its own, so the count
    // drops some time later and has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.server->factory().count() == 1; }, 5000));
    EXPECT_EQ(rig.server->factory().object(othersObject), nullptr);
    EXPECT_NE(rig.server->factory().object(kept), nullptr);
    EXPECT_EQ(rig.endRequests, 0) << "started by the user: it stays";
}

// Release compares the caller with the client that created the object. A refusal leaves the object
// alive and counted, and the error names its path; the same call from the creator then ends it.
TEST(Objects, OnlyTheCreatorReleasesAnObject)
{
    LinkRig rig;
    rig.startLink(false);
    auto other = rig.newClient();
    const QString object = rig.plugin->create();
    const QDBusMessage refused = other->object(object, "Release");
    EXPECT_EQ(refused.errorName(), QDBusError::errorString(QDBusError::AccessDenied));
    EXPECT_TRUE(refused.errorMessage().contains(object)) << refused.errorMessage().toStdString();
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "Ping")));
    EXPECT_EQ(rig.server->factory().count(), 1);
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "Release")));
    EXPECT_EQ(rig.server->factory().count(), 0);
}

// Texts that cross the link are at most 64 KiB and properties take texts only: a client cannot
// make a reply too large for the bus, which would take Vantrel off it.
TEST(Objects, PropertiesAndArgumentsRefuseWrongTypesAndHugeTexts)
{
    LinkRig rig;
    auto& app = rig.startLink(false);
    const QString object = rig.plugin->create();
    const QString invalidArgs = QDBusError::errorString(QDBusError::InvalidArgs);
    // The limit counts bytes of UTF-8, not letters. 65,536 letters p are exactly 65,536 bytes and
    // pass, one more is refused. The wide text has just 32,769 letters, far below the limit if
    // letters were counted, but at two bytes each it comes to 65,538 bytes and is refused as well.
    const QString atLimit(65536, QChar('p'));
    const QString overLimit(65537, QChar('p'));
    const QString wide(32769, QChar(0x00e9)); // 65,538 bytes in UTF-8

    struct SetCase {
        const char* name;
        QVariant value;
        bool accepted;
    } sets[] = {
        { "a text", QString("C:\\Quake3\\quake3.exe"), true },
        { "64 KiB", atLimit, true },
        { "64 KiB and one byte", overLimit, false },
        { "64 KiB and two bytes of two-byte letters", wide, false },
        { "an int", 42, false },
        { "a bool", true, false },
        { "an array", QStringList { "a", "b" }, false },
        { "an object path", QVariant::fromValue(QDBusObjectPath("/net/tessark")), false },
    };
    for (const SetCase& c : sets) {
        // Read anew in each round, because an accepted value changes it: the refused ones that
        // follow are compared with the 64 KiB text set before them, not with an empty one.
        const QString before = rig.plugin->property(object, "gamepath");
        // Set takes its value as a D-Bus variant. The QDBusVariant makes the value travel with its
        // own type, which is what lets the server see an int or an array here and refuse it.
        const QDBusMessage r = rig.plugin->call(object, kProperties, "Set",
            { kObjectInterface, QString("gamepath"), QVariant::fromValue(QDBusVariant(c.value)) });
        EXPECT_EQ(succeeded(r), c.accepted) << c.name << ": " << r.errorMessage().toStdString();
        if (c.accepted) {
            EXPECT_EQ(rig.plugin->property(object, "gamepath"), c.value.toString()) << c.name;
            continue;
        }
        EXPECT_EQ(r.errorName(), invalidArgs) << c.name;
        EXPECT_TRUE(r.errorMessage().contains("gamepath")) << c.name;
        EXPECT_EQ(rig.plugin->property(object, "gamepath"), before) << c.name;
    }
    const QDBusMessage huge = rig.plugin->call(object, kProperties, "Set",
        { kObjectInterface, QString("mapname"), QVariant::fromValue(QDBusVariant(overLimit)) });
    EXPECT_TRUE(huge.errorMessage().contains("at most 65536 bytes")) << huge.errorMessage().toStdString();
    const QDBusMessage typed = rig.plugin->call(object, kProperties, "Set",
        { kObjectInterface, QString("mapname"), QVariant::fromValue(QDBusVariant(42)) });
    // The refused type is named by its D-Bus signature, and "i" is the signature of a 32-bit int.
    EXPECT_TRUE(typed.errorMessage().contains("type i")) << typed.errorMessage().toStdString();
    // A wrong property name and a wrong interface name are told apart by their errors, even though
    // the second call asks for a property that does exist.
    EXPECT_EQ(
        rig.plugin->call(object, kProperties, "Get", { kObjectInterface, QString("nothing") }).errorName(),
        QDBusError::errorString(QDBusError::UnknownProperty));
    EXPECT_EQ(
        rig.plugin->call(object, kProperties, "Get", { QString("org.example.Other"), QString("gamepath") })
            .errorName(),
        QDBusError::errorString(QDBusError::UnknownInterface));

    // One argument in each call is a byte too long and the others are acceptable; `argument` is
    // the name the error has to give for it.
    struct CallCase {
        const char* method;
        QVariantList args;
        const char* argument;
    } calls[] = {
        { "RadiantSettings", { overLimit, QString("baseq3"), QString("/t/") }, "gamepath" },
        { "RadiantSettings", { QString("/g/quake3.exe"), QString("baseq3"), overLimit }, "toolspath" },
        { "DispatchBSPCommand", { QString("Build Map"), overLimit }, "mapname" },
        { "DispatchBSPCommand", { overLimit, QString("/m/dm1.map") }, "message" },
    };
    for (const CallCase& c : calls) {
        const QDBusMessage r = rig.plugin->object(object, c.method, c.args);
        EXPECT_EQ(r.errorName(), invalidArgs) << c.method << " " << c.argument;
        EXPECT_TRUE(r.errorMessage().contains(
            QString("The argument %1 of %2 takes at most 65536 bytes").arg(c.argument, c.method)))
            << r.errorMessage().toStdString();
    }
    // The second call had a usable game path and failed on its tools path alone. The game folder
    // is still empty, so the arguments are all checked before any of them is applied; the same
    // holds for the map name.
    EXPECT_TRUE(app.model().paths().game.isEmpty());
    EXPECT_TRUE(app.editorMapName().isEmpty());

    // Every property at its largest: the whole set still fits in one reply.
    for (const char* name :
        { "strQ3path", "strQ3pathLen", "strQ3pathNoFile", "gamepath", "mapname", "basepath", "toolspath" })
        ASSERT_TRUE(succeeded(rig.plugin->setProperty(object, name, atLimit))) << name;
    // Seven texts of 65,536 bytes make 458,752 bytes in one reply, which the bus has to carry
    // without cutting the server off. The connection is checked below for that reason.
    const QDBusMessage all = rig.plugin->call(object, kProperties, "GetAll", { kObjectInterface });
    ASSERT_TRUE(succeeded(all));
    EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().first()).value("toolspath").toString(), atLimit);
    EXPECT_TRUE(rig.serverBus.isConnected());
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "Ping")));
}

// Each case makes two objects and ends them one after the other, counting the requests to end the
// process. One object left must not end it; with none left, just an automation start whose window
// was not shown ends, and it asks for that once.
TEST(Lifetime, AnAutomationStartEndsWithItsLastObjectUnlessAWindowWasShown)
{
    struct Case {
        const char* name;
        bool automation = false;
        bool showWindow = false;
        bool leaveInsteadOfRelease = false;
        bool ends = false;
    } cases[] = {
        { .name = "automation, released", .automation = true, .ends = true },
        { .name = "automation, client left",
            .automation = true,
            .leaveInsteadOfRelease = true,
            .ends = true },
        { .name = "automation, the window was opened", .automation = true, .showWindow = true },
        { .name = "started by the user" },
    };
    for (const Case& c : cases) {
        LinkRig rig;
        rig.seedPaths();
        rig.touchTools();
        rig.touch(rig.maps + "/dm1.map");
        rig.startLink(c.automation);
        const QString a = rig.plugin->create();
        const QString b = rig.plugin->create();
        // The window is opened by a command and then hidden again. That it was shown once is
        // enough to keep the process, even though nothing is visible when the last object goes.
        if (c.showWindow) {
            rig.sendEditorPaths(a);
            rig.plugin->object(a, "DispatchBSPCommand", { "Open Tessark", rig.maps + "/dm1.map" });
            rig.app->windows().frame().hide();
        }
        rig.plugin->object(a, "Release");
        // An end is a call the answered Release queued: run what is queued, then look.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(rig.endRequests, 0) << c.name << ": one object is left";
        if (c.leaveInsteadOfRelease)
            rig.plugin->leave();
        else
            rig.plugin->object(b, "Release");
        // An expected end is waited for, since a client's leaving reaches the server late. Where
        // no end is expected, the queued events are run and the count is read right away.
        if (c.ends)
            static_cast<void>(QTest::qWaitFor([&] { return rig.endRequests > 0; }, 5000));
        else
            QCoreApplication::sendPostedEvents();
        EXPECT_EQ(rig.endRequests, c.ends ? 1 : 0) << c.name;
    }
}

// A Vantrel the bus started answers the editor before it loads its settings into its windows,
// and loads them as soon as the answer is out, or at the latest when no call comes.
TEST(Lifetime, AnAutomationStartAnswersFirstAndLoadsItsSettingsRightAfter)
{
    // Two rounds on the same settings: one where a client calls at once, and one where no call
    // comes and the start has to happen by itself.
    for (const bool called : { true, false }) {
        LinkRig rig;
        rig.seedPaths();
        // The stored "Log" setting serves as the sign of loading: the menu entry is unchecked
        // until the settings reach the window and checked from then on.
        EXPECT_TRUE(rig.store->saveSetting("MAIN", "Log", "True").ok());
        // A placeholder, as a QDBusPendingCall cannot be made without a call or a message. The
        // hook below takes it by reference and so sees the real call once that is assigned.
        QDBusPendingCall made = QDBusPendingCall::fromCompletedCall(QDBusMessage());
        bool answeredBefore = false;
        // The client's connection takes the answer on a thread of its own: it is there, or the
        // start came first.
        rig.beforeAutomationStart = [&] {
            // With a call under way the hook gives its answer up to five seconds to arrive. If the
            // settings were loaded first, the answer could not come while the hook holds up the
            // server's thread, and answeredBefore would stay false.
            if (called)
                pollUntil([&] { return made.isFinished(); }, std::chrono::milliseconds(5000),
                    std::chrono::milliseconds(1));
            answeredBefore = made.isFinished();
        };
        auto& app = rig.startLink(true);
        const auto loaded
            = [&app] { return app.windows().mainWindow().action(shell::MenuAction::LogOutput)->isChecked(); };
        EXPECT_FALSE(loaded()) << called;
        if (called) {
            made = rig.plugin->start(
                editorlink::kFactoryPath, kFactoryInterface, QStringLiteral("CreateInstance"));
            EXPECT_TRUE(succeeded(Client::finish(made)));
            EXPECT_TRUE(QTest::qWaitFor(loaded, 5000));
            EXPECT_TRUE(answeredBefore) << "the settings were loaded before the answer went out";
        } else {
            // Half of the longest delay has to pass with nothing loaded; the settings are then
            // waited for with ample time, so a slow machine does not fail the second check.
            EXPECT_FALSE(QTest::qWaitFor(loaded, LinkRig::kLatestStartMs / 2))
                << "loaded before the latest start";
            EXPECT_TRUE(QTest::qWaitFor(loaded, 5000)) << "no call came: loaded all the same";
        }
    }
}

// An unanswered box counts as a reason to stay, next to the living objects. The client leaves
// while its EndListen still waits, the object count falls to 0, and no end is requested until the
// box is closed, when exactly one is.
TEST(Lifetime, AnOpenBoxKeepsTheProcessUntilItCloses)
{
    LinkRig rig;
    rig.startLink(true);
    const QString object = rig.plugin->create();
    QDBusPendingCall pending
        = rig.plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(0)) });
    QMessageBox* box = waitForBox();
    ASSERT_NE(box, nullptr);
    rig.plugin->leave();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.server->factory().count() == 0; }, 5000));
    QCoreApplication::sendPostedEvents(); // an end the last object's going queued
    EXPECT_EQ(rig.endRequests, 0);
    clickOk(box);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.endRequests == 1; }, 5000));
}

TEST(BusName, TakenWhenFreeAndLeftToTheFirstVantrel)
{
    LinkRig rig;
    rig.startLink(false);
    ASSERT_TRUE(rig.server->serving());
    // The name's owner is compared with the unique name of the server's own connection, which
    // shows that this connection took the name and not some other one on the bus.
    EXPECT_EQ(rig.serverBus.interface()->serviceOwner(editorlink::kServiceName).value(),
        rig.serverBus.baseService());

    // A second Vantrel on the same bus: no name, nothing served, one line on the console.
    auto secondBus = QDBusConnection::connectToBus(rig.bus.address(), "second-vantrel");
    {
        // Static, because a Qt message handler is a plain function pointer: the lambda cannot
        // capture anything, but it can use a static variable. It is cleared for the case that the
        // test runs more than once in a process.
        static QStringList console;
        console.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { console << text; });
        editorlink::AutomationServer second(rig.app->editorCommands(), secondBus, false, [] {});
        const bool started = second.start();
        // The former handler is put back before the first check. A failing ASSERT returns from the
        // test at once and would otherwise leave this handler installed for the tests that follow.
        qInstallMessageHandler(previous);
        EXPECT_FALSE(started);
        ASSERT_EQ(console.size(), 1) << console.join("|").toStdString();
        EXPECT_EQ(console.first(),
            "vantrel: another Vantrel serves the editor link (net.tessark.Vantrel); this one runs without "
            "it");
        EXPECT_FALSE(second.serving());
        // Addressed to the second connection's unique name, as the well-known name would lead to
        // the first Vantrel. An error here shows that the losing server left no factory on its
        // connection.
        QDBusMessage direct = QDBusMessage::createMethodCall(
            secondBus.baseService(), editorlink::kFactoryPath, kFactoryInterface, "CreateInstance");
        const QDBusMessage r = Client::finish(rig.plugin->bus().asyncCall(direct));
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage);
        EXPECT_TRUE(rig.presenter.shown.empty());
    }
    QDBusConnection::disconnectFromBus("second-vantrel");
    EXPECT_FALSE(rig.plugin->create().isEmpty()) << "the first one still serves";
}

// Three rounds with different numbers, among them -7, which the text shown in the box does not
// list: the status is displayed and returned as it came. Until the box is closed the caller has no
// reply, the talk-back text is not yet TriggerSleep, and another client's call is answered.
TEST(EndListen, TheCallerWaitsForTheBoxWhileOtherCallsAreServed)
{
    LinkRig rig;
    auto& app = rig.startLink();
    auto editor2 = rig.newClient();
    const QString object = rig.plugin->create();
    const QString object2 = editor2->create();
    for (qint16 status : { qint16(0), qint16(2), qint16(-7) }) {
        QDBusPendingCall pending
            = rig.plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(status) });
        QMessageBox* box = waitForBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(),
            QString("EndListen called, status = %1 (0: ok, 1: no connection, 2: error)").arg(status));
        EXPECT_EQ(box->windowTitle(), "Vantrel");
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_TRUE(succeeded(editor2->object(object2, "Ping")));
        EXPECT_FALSE(pending.isFinished());
        EXPECT_NE(app.talkBack().text(), "TriggerSleep");
        clickOk(box);
        const QDBusMessage r = Client::finish(pending);
        ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
        ASSERT_EQ(r.arguments().size(), 1);
        // "n" is the D-Bus signature of a 16-bit signed int, so the reply has the same type as the
        // argument.
        EXPECT_EQ(r.signature(), "n");
        EXPECT_EQ(r.arguments().first().value<qint16>(), status);
        EXPECT_EQ(app.talkBack().text(), "TriggerSleep");
        // Puts another text in place, as the next round checks that TriggerSleep does not appear
        // before its box is closed.
        app.talkBack().set("Text1");
    }
}

// Two clients each ask for a box with a different status. The second box opens when the first is
// closed, and each caller is answered by the closing of its own box, so the second call is still
// pending after the first reply.
TEST(EndListen, OneBoxAtATimeEachAnsweredWhenItsBoxCloses)
{
    LinkRig rig;
    rig.startLink();
    auto editor2 = rig.newClient();
    const QString object = rig.plugin->create();
    const QString object2 = editor2->create();
    QDBusPendingCall first
        = rig.plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(1)) });
    QMessageBox* firstBox = waitForBox();
    ASSERT_NE(firstBox, nullptr);
    QDBusPendingCall second
        = editor2->start(object2, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(2)) });
    // Sent by the client whose EndListen is waiting. Messages of one connection arrive in order,
    // so once this is answered the server has received that EndListen too, and counting the boxes
    // means something.
    EXPECT_TRUE(succeeded(editor2->object(object2, "Ping")));
    EXPECT_EQ(openBoxes().size(), 1) << "the second box waits its turn";
    clickOk(firstBox);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 5000));
    EXPECT_FALSE(second.isFinished());
    QMessageBox* secondBox = waitForBox();
    ASSERT_NE(secondBox, nullptr);
    EXPECT_TRUE(secondBox->text().contains("status = 2"));
    clickOk(secondBox);
    EXPECT_EQ(Client::finish(second).arguments().value(0).value<qint16>(), 2);
}

// Reports with the same text share a box instead of queuing up a hundred of them. One click then
// has to answer all the callers, since each of them waits for the box it was folded into.
TEST(EndListen, AFloodOfTheSameReportIsFoldedIntoOneBox)
{
    LinkRig rig;
    rig.startLink();
    const QString object = rig.plugin->create();
    std::vector<QDBusPendingCall> calls;
    // Fewer than the bus lets one client keep waiting (128).
    for (int i = 0; i < 100; ++i)
        calls.push_back(
            rig.plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(0)) }));
    QMessageBox* box = waitForBox();
    ASSERT_NE(box, nullptr);
    // Comes after the hundred calls on the same connection, so its answer shows that they have all
    // reached the server before the boxes are counted.
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "Ping")));
    EXPECT_EQ(openBoxes().size(), 1);
    clickOk(box);
    for (QDBusPendingCall& call : calls)
        EXPECT_TRUE(succeeded(Client::finish(call)));
    EXPECT_TRUE(QTest::qWaitFor([] { return openBoxes().isEmpty(); }, 5000));
}

// ---- DispatchBSPCommand ----------------------------------------------------------------------

namespace {

// A game folder whose three programs are there, a map in it, the paths sent as the editor does.
struct CommandRig : LinkRig {
    QString object;
    QString map;
    // The order matters: the files and the stored paths have to be there before the link starts,
    // and the object has to exist before the paths can be sent on it. A test thus begins in the
    // state after the editor's RadiantSettings call, with nothing dispatched yet.
    explicit CommandRig(bool storedPaths = false, bool automation = true)
    {
        touchTools();
        map = maps + "/dm1.map";
        touch(map);
        if (storedPaths)
            seedPaths();
        startLink(automation);
        object = plugin->create();
        sendEditorPaths(object);
    }
    QDBusMessage dispatch(const QString& message, const QString& mapname)
    {
        return plugin->object(object, "DispatchBSPCommand", { message, mapname });
    }
    // Tells whether a build got as far as writing its script into the game folder; it says nothing
    // about a launch.
    bool scriptWritten() const { return QFile::exists(game + "tessark.bat"); }
};

} // namespace

// Before it builds, the command checks that the game program and both compilers are there. Each
// case breaks one of these, and in all of them the call succeeds, the settings dialog appears in
// place of the main window, and nothing is written or launched. The map from the call is taken
// over all the same.
TEST(DispatchBSPCommand, AFailedPathCheckOpensTheSettingsDialog)
{
    struct Case {
        const char* name;
        // The comparison of the name depends on case: "Quake3.exe" exists and the model points to
        // it, yet the check refuses it.
        const char* exe = "quake3.exe"; // relative to the game folder
        bool makeExe = true, exeAsFolder = false, makeQ3map = true, makeBspc = true;
        bool toolsCleared = false;
    } cases[] = {
        { .name = "program named otherwise", .exe = "Quake3.exe" },
        { .name = "program missing", .makeExe = false },
        { .name = "program is a folder", .makeExe = false, .exeAsFolder = true },
        { .name = "q3map missing", .makeQ3map = false, .toolsCleared = true },
        { .name = "bspc missing", .makeBspc = false, .toolsCleared = true },
    };
    for (const Case& c : cases) {
        LinkRig rig;
        const QString map = rig.maps + "/dm1.map";
        rig.touch(map);
        if (c.makeExe)
            rig.touch(rig.game + c.exe);
        if (c.exeAsFolder)
            QDir().mkpath(rig.game + c.exe);
        if (c.makeQ3map)
            rig.touch(rig.game + "q3map.exe");
        if (c.makeBspc)
            rig.touch(rig.game + "bspc.exe");
        auto& app = rig.startLink();
        const QString object = rig.plugin->create();
        // The paths are put straight into the model, past RadiantSettings, so each case decides by
        // itself what the check finds there.
        app.model().setPath(&settings::Paths::game, rig.game);
        app.model().setGameExePath(rig.game + c.exe);
        app.model().setPath(&settings::Paths::mapCompiler, rig.game + "q3map.exe");
        app.model().setPath(&settings::Paths::botCompiler, rig.game + "bspc.exe");

        const QDBusMessage r = rig.plugin->object(object, "DispatchBSPCommand", { "Build Map", map });
        ASSERT_TRUE(succeeded(r)) << c.name;
        EXPECT_TRUE(rig.settingsDialogShown()) << c.name;
        EXPECT_FALSE(rig.mainShown()) << c.name;
        EXPECT_TRUE(rig.launcher.launches.empty()) << c.name;
        EXPECT_FALSE(QFile::exists(rig.game + "tessark.bat")) << c.name;
        EXPECT_EQ(app.editorMapName(), map) << c.name;
        EXPECT_EQ(app.windows().mainWindow().mapList()->path(), rig.maps) << c.name;
        EXPECT_EQ(app.windows().mainWindow().mapList()->fileName(), "dm1.map") << c.name;
        EXPECT_EQ(app.windows().mainCaption(), "Tessark for GTKRadiant - dm1.map") << c.name;
        EXPECT_FALSE(app.windows().mainWindow().action(shell::MenuAction::LoadLastMap)->isVisible())
            << c.name;
        // One missing compiler clears both compiler paths, so the user has to choose the two
        // again; a problem with the game program leaves them alone.
        EXPECT_EQ(app.model().paths().mapCompiler.isEmpty(), c.toolsCleared) << c.name;
        EXPECT_EQ(app.model().paths().botCompiler.isEmpty(), c.toolsCleared) << c.name;
        EXPECT_TRUE(rig.settingsDialogShown() && app.windows().pathsDialog().endButton->isVisible())
            << c.name;
    }
}

TEST(DispatchBSPCommand, BuildMapWritesAndStartsTheScriptAndMinimisesTheFrame)
{
    CommandRig rig;
    auto& app = *rig.app;
    const QByteArray storeBefore = bytesOf(rig.store->file());
    QStringList talk;
    // Records each change of the text and not just the last one, so a second or an intermediate
    // text during the build would fail the comparison below.
    QObject::connect(&app.talkBack(), &shell::TalkBack::changed, [&](const QString& t) { talk << t; });
    const QDBusMessage r = rig.dispatch("Build Map", rig.map);
    ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
    EXPECT_TRUE(r.arguments().isEmpty());
    EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    EXPECT_TRUE(bytesOf(rig.game + "tessark.bat").contains("/dm1.map\""));
    EXPECT_TRUE(QFile::exists(rig.game + "junk.txt"));
    // The launcher of the rig records what it is asked to start, so the folder, the script and the
    // edit flag can be read here without a terminal.
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0].dir, rig.game);
    EXPECT_EQ(rig.launcher.launches[0].script, "tessark.bat");
    EXPECT_FALSE(rig.launcher.launches[0].edit);
    EXPECT_EQ(talk, QStringList { "TriggerListen" });
    EXPECT_EQ(app.editorMapName(), rig.map);
    EXPECT_EQ(app.windows().mainCaption(), "Tessark for GTKRadiant - dm1.map");
    EXPECT_TRUE(app.windows().frame().isMinimized());
    EXPECT_TRUE(rig.mainShown());
    EXPECT_FALSE(rig.settingsDialogShown());
    auto& d = app.windows().pathsDialog();
    EXPECT_EQ(d.gameFolder->text(), rig.game);
    EXPECT_EQ(d.mapCompiler->text(), rig.game + "q3map.exe");
    EXPECT_EQ(d.botCompiler->text(), rig.game + "bspc.exe");
    EXPECT_EQ(bytesOf(rig.store->file()), storeBefore) << "a build saves nothing";
}

// The editor's build minimises after the launch, and only when the script was written, whatever
// "Minumize on Build" says; the main window is shown either way.
TEST(DispatchBSPCommand, BuildMapMinimisesOnceTheScriptIsWrittenAndLaunched)
{
    struct Case {
        const char* name;
        bool writable;
        const char* box; // how the one box starts
        bool minimised;
    } cases[] = {
        { .name = "written, the launch refused", .writable = true, .box = "No terminal", .minimised = true },
        { .name = "not written", .writable = false, .box = "Cannot write ", .minimised = false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        auto& app = *rig.app;
        // A folder under the script's name keeps the file from being opened for writing, even when
        // the tests run as root, where a permission would not stop it.
        if (!c.writable)
            QDir().mkpath(rig.game + "tessark.bat");
        rig.launcher.next = Failed { "No terminal" };
        app.windows().mainWindow().action(shell::MenuAction::MinimizeOnBuild)->setChecked(true);
        // Begins as true, so that the check further down also fails if the hook was not run at
        // all.
        bool minimisedAtBox = true;
        // Looks at the frame while the box is up: in both cases it is not minimised at that
        // moment, so the user can see the box's owner. In the first case it is minimised
        // afterwards.
        rig.presenter.whileShown = [&] { minimisedAtBox = app.windows().frame().isMinimized(); };
        ASSERT_TRUE(succeeded(rig.dispatch("Build Map", rig.map)));
        ASSERT_EQ(rig.presenter.shown.size(), 1u);
        EXPECT_TRUE(rig.presenter.shown[0].text.startsWith(c.box))
            << rig.presenter.shown[0].text.toStdString();
        EXPECT_EQ(rig.presenter.shown[0].owner, &app.windows().frame());
        EXPECT_FALSE(minimisedAtBox);
        EXPECT_EQ(rig.launcher.launches.size(), c.writable ? 1u : 0u);
        EXPECT_EQ(app.windows().frame().isMinimized(), c.minimised);
        EXPECT_TRUE(rig.mainShown());
        EXPECT_EQ(app.windows().mainCaption(), "Tessark for GTKRadiant - dm1.map");
    }
}

TEST(DispatchBSPCommand, TheEditorsCompilerIsAskedWhatItIsBeforeTheBuild)
{
    CommandRig rig;
    // The editor's tools folder holds today's compiler, which notes every question.
    const QString q3map = rig.game + "q3map.exe", asked = rig.dir.filePath("asked.txt");
    // Replaces the compiler with a small script that adds its arguments as a line to asked.txt and
    // prints a help text. That text offers -fs_basepath and has a list of stages, the two things
    // the checks below depend on.
    writeProgram(q3map,
        "echo \"$@\" >>\"" + asked.toLocal8Bit()
            + "\"\nprintf 'Common Options:\\n  -fs_basepath <path>  x\\nStages:\\n  -bsp  BSP\\n'\n");
    // What it is ("-help"), and then, as it lists stages, each stage's options for the profiles.
    const auto questions = [&] {
        QStringList lines = QString::fromLocal8Bit(bytesOf(asked)).split('\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    };
    // The script's help names just -bsp under its stages, yet light and vis are asked about too:
    // having a list of stages is what counts, not which ones are in it.
    const QStringList all { "-help", "-help bsp", "-help light", "-help vis" };
    // The rig sent the paths when the file was still a placeholder, so they are sent again now
    // that there is a program to answer.
    rig.sendEditorPaths(rig.object);
    EXPECT_TRUE(QTest::qWaitFor([&] { return questions() == all; }, 5000)) << bytesOf(asked).toStdString();
    EXPECT_TRUE(bytesOf(asked).startsWith("-help\n")) << bytesOf(asked).toStdString();
    const QDBusMessage r = rig.dispatch("Build Map", rig.map);
    ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
    // The compiler may still be answering once it noted the question: the build waits for the answer.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return bytesOf(rig.game + "tessark.bat")
                .contains("-fs_basepath \"" + rig.game.toLocal8Bit() + "\"");
        },
        5000))
        << bytesOf(rig.game + "tessark.bat").toStdString();
    // The build uses the answers it already has. A fifth line here would mean that the dispatch
    // had asked the compiler again.
    EXPECT_EQ(questions(), all) << "each asked once";
}

TEST(DispatchBSPCommand, OpenTessarkShowsTheMainWindowOnTheMap)
{
    CommandRig rig;
    auto& app = *rig.app;
    // Starts from a minimised frame, so the command has to restore the window and not merely show
    // it.
    app.windows().frame().showMinimized();
    ASSERT_TRUE(succeeded(rig.dispatch("Open Tessark", rig.map)));
    EXPECT_TRUE(rig.mainShown());
    EXPECT_FALSE(app.windows().frame().isMinimized());
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_EQ(app.windows().mainWindow().mapList()->fileName(), "dm1.map");
    EXPECT_EQ(app.windows().mainCaption(), "Tessark for GTKRadiant - dm1.map");
    EXPECT_EQ(app.windows().pathsDialog().gameFolder->text(), rig.game);
    EXPECT_EQ(app.windows().pathsDialog().botCompiler->text(), rig.game + "bspc.exe");
    EXPECT_TRUE(rig.launcher.launches.empty());
    EXPECT_FALSE(rig.scriptWritten());
    EXPECT_EQ(app.talkBack().text(), "Text1");
}

// The message is compared as a whole: another case, a space at the end or an empty text all make
// it unknown. Such a call still succeeds and loads the talk-back source, which is null beforehand,
// but it takes over neither the map nor the window.
TEST(DispatchBSPCommand, AnUnknownMessageOnlyReadiesTheTalkBackSource)
{
    for (const char* message : { "About...", "build map", "Build Map ", "" }) {
        CommandRig rig;
        auto& app = *rig.app;
        ASSERT_EQ(rig.server->loadedTalkBackSource(), nullptr);
        ASSERT_TRUE(succeeded(rig.dispatch(message, rig.map))) << message;
        EXPECT_NE(rig.server->loadedTalkBackSource(), nullptr) << message;
        EXPECT_FALSE(app.windows().frame().isVisible()) << message;
        EXPECT_TRUE(app.editorMapName().isEmpty()) << message;
        EXPECT_TRUE(app.windows().mainWindow().mapList()->fileName().isEmpty()) << message;
        EXPECT_TRUE(rig.launcher.launches.empty()) << message;
        EXPECT_FALSE(rig.scriptWritten()) << message;
    }
}

TEST(DispatchBSPCommand, AMapTheListCannotTakeRunsTheRecovery)
{
    CommandRig rig(true);
    auto& app = *rig.app;
    // Stored to tempt the recovery: with these two, the last map could be selected in the list.
    // The recovery has to leave the selection empty, as the build was asked for another map.
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "LastFile", "dm1.map").ok());
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "LoadLast", "True").ok());
    const QDBusMessage r = rig.dispatch("Build Map", rig.maps + "/absent.map");
    ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
    EXPECT_TRUE(rig.mainShown());
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_FALSE(app.windows().mainWindow().action(shell::MenuAction::LoadLastMap)->isVisible());
    EXPECT_EQ(app.windows().mainWindow().mapList()->path(), rig.maps);
    // The one entry is the dm1.map the rig made; the absent map from the call is not added to the
    // list.
    EXPECT_EQ(app.windows().mainWindow().mapList()->count(), 1);
    EXPECT_TRUE(app.windows().mainWindow().mapList()->fileName().isEmpty()) << "the last map is not selected";
    EXPECT_EQ(app.mapsPath(), rig.maps);
    EXPECT_EQ(app.model().gameExePath(), rig.game + "quake3.exe");
    EXPECT_FALSE(rig.scriptWritten());
    EXPECT_TRUE(rig.launcher.launches.empty());
    EXPECT_TRUE(rig.presenter.shown.empty());
    // The maps folder could be read again, so the settings file is not set aside; the next test
    // shows the case where it is.
    EXPECT_FALSE(QFile::exists(rig.store->file() + ".bak"));
}

TEST(DispatchBSPCommand, AFailingRecoveryExplainsWhatItSetAsideWhileTheCallerWaits)
{
    CommandRig rig(true);
    auto& app = *rig.app;
    // Takes the maps folder away after the paths were stored and loaded, so the recovery, which
    // goes by the stored paths, fails as well.
    QDir(rig.game + "baseq3").removeRecursively();
    // Started without waiting, as the reply comes after the box is closed and the box is closed by
    // this same thread.
    QDBusPendingCall pending
        = rig.plugin->start(rig.object, kObjectInterface, "DispatchBSPCommand", { "Build Map", rig.map });
    QMessageBox* box = waitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains("the maps folder \"" + rig.maps + "\" does not exist"))
        << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(rig.store->file() + " is kept as " + rig.store->file() + ".bak"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), "Vantrel");
    EXPECT_TRUE(succeeded(rig.plugin->object(rig.object, "Ping"))) << "served while the box is open";
    EXPECT_FALSE(pending.isFinished());
    // The copy is there while the box is still open, so the text that names it is already true
    // when the user reads it.
    EXPECT_TRUE(QFile::exists(rig.store->file() + ".bak"));
    clickOk(box);
    const QDBusMessage r = Client::finish(pending);
    EXPECT_TRUE(succeeded(r)) << "never a failure towards the client: " << r.errorMessage().toStdString();
    EXPECT_EQ(rig.stored("MAIN", "Quake3path"), "<absent>");
    EXPECT_TRUE(rig.settingsDialogShown());
    EXPECT_FALSE(rig.scriptWritten());
    EXPECT_TRUE(rig.launcher.launches.empty());
    EXPECT_TRUE(app.windows().frame().isVisible());
}

// ---- floods ----------------------------------------------------------------------------------

TEST(Flood, BuildsAgainstAnUnwritableFolderShowOneBoxAndEveryCallIsAnswered)
{
    LinkRig rig;
    dialogs::Presenter boxes; // the desktop's own boxes, which wait
    rig.touchTools();
    const QString map = rig.maps + "/dm1.map";
    rig.touch(map);
    QDir().mkpath(rig.game + "junk.txt"); // nothing can be written where the log goes, for root too
    rig.startLink(true, &boxes);
    const QString object = rig.plugin->create();
    rig.sendEditorPaths(object);

    // Waves of calls, each fewer than the bus lets one client keep waiting (128).
    qsizetype most = 0;
    // 30 waves of 100 make 3,000 builds that fail in the same way. Each wave is answered in full
    // before the next begins, and no box is closed in between: the replies must not depend on the
    // user.
    for (int wave = 0; wave < 30; ++wave) {
        std::vector<QDBusPendingCall> calls;
        for (int i = 0; i < 100; ++i)
            calls.push_back(
                rig.plugin->start(object, kObjectInterface, "DispatchBSPCommand", { "Build Map", map }));
        for (QDBusPendingCall& call : calls) {
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    // Sampled whenever the wait looks at its condition, so a second box is noticed
                    // during the flood and not just at the end.
                    most = std::max(most, openBoxes().size());
                    return call.isFinished();
                },
                20000));
            ASSERT_TRUE(succeeded(call.reply())) << call.reply().errorMessage().toStdString();
        }
    }
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "Ping")));
    EXPECT_LE(most, 1);
    QMessageBox* box = waitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith("Cannot write " + rig.game + "junk.txt")) << box->text().toStdString();
    // The presenter's own count says that the message was posted once, which the number of open
    // boxes alone would not prove.
    EXPECT_EQ(boxes.posted(), 1) << "the same message is folded into one box";
    clickOk(box);
    EXPECT_TRUE(QTest::qWaitFor([] { return openBoxes().isEmpty(); }, 5000));
    EXPECT_TRUE(rig.launcher.launches.empty());
}

TEST(Flood, ACommandDuringAWaitingBoxIsAnsweredAndRunsOnceTheBoxIsClosed)
{
    LinkRig rig;
    dialogs::Presenter boxes;
    rig.touchTools();
    const QString map = rig.maps + "/dm1.map";
    rig.touch(map);
    auto& app = rig.startLink(true, &boxes);
    const QString object = rig.plugin->create();
    rig.sendEditorPaths(object);
    // Both start with the value that fails, so the test does not pass if the timer's function is
    // not run.
    bool answeredInside = false, ranInside = true;
    // toolbarClicked below does not return until its box is closed, so the editor's calls are made
    // from a timer that fires in the event loop of that box. The variables taken by reference
    // outlive it, because the function itself closes the box.
    QTimer::singleShot(0, [&] {
        QMessageBox* userBox = waitForBox();
        QDBusPendingCall paths = rig.plugin->start(object, kObjectInterface, "RadiantSettings",
            { rig.dir.filePath("other") + "/quake3.exe", QString(), QString("/t/") });
        QDBusPendingCall build
            = rig.plugin->start(object, kObjectInterface, "DispatchBSPCommand", { "Build Map", map });
        // Both calls are answered while the box is still open. The answer to a command says here
        // that it was accepted, not that it has run.
        answeredInside = QTest::qWaitFor([&] { return paths.isFinished() && build.isFinished(); }, 10000)
            && succeeded(build.reply());
        // Looks for any trace of the two calls: the script, the editor's map or a changed game
        // folder. It is read before the click, since closing the box lets the waiting calls run.
        ranInside = QFile::exists(rig.game + "tessark.bat") || app.editorMapName() == map
            || app.model().paths().game != rig.game;
        if (userBox)
            clickOk(userBox);
    });
    // The user's Build with no map selected: a box that waits, as the desktop shows it.
    app.toolbarClicked(shell::ToolbarButton::Build);
    EXPECT_TRUE(answeredInside);
    EXPECT_FALSE(ranInside) << "nothing of the editor's calls ran inside the user's box";
    // After the box has gone the held calls run from the event loop, so their effect is waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.editorMapName() == map; }, 5000));
    EXPECT_TRUE(QFile::exists(rig.dir.filePath("other/tessark.bat"))
        || app.model().paths().game == rig.dir.filePath("other") + "/")
        << "the paths came first, in the order the calls came";
}

// What the allocator holds: freed blocks it keeps aside count, as they do in the process's size.
static std::size_t heldByTheAllocator()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_heap_size();
#else
    // `arena` counts the memory taken for the ordinary heap and `hblkhd` the blocks mapped one by
    // one, as large texts often are. Both are needed, or a text kept in one of the two would be
    // missed.
    const struct mallinfo2 m = mallinfo2();
    return m.arena + m.hblkhd;
#endif
}

TEST(Objects, RefusedHugeTextsGiveTheirMemoryBack)
{
    LinkRig rig;
    rig.startLink(false);
    const QString object = rig.plugin->create();
    // Objects already marked for deletion are removed first, so that the starting size does not
    // include memory about to be freed, which would hide a leak of the same size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::size_t before = heldByTheAllocator();
    for (int i = 0; i < 5; ++i) {
        const QDBusMessage r = rig.plugin->object(
            object, "DispatchBSPCommand", { QString("Build Map"), QString(10 * 1024 * 1024, QChar('m')) });
        ASSERT_EQ(r.errorName(), QDBusError::errorString(QDBusError::InvalidArgs));
    }
    // Each call moved 10 MB letters (20 MB as the program's text) through both ends of the bus.
    std::size_t after = 0;
    // Keeping one 20 MB copy from each of the five calls would add 100 MB, well over the 40 MB
    // allowed for what the allocator holds back. The size is read repeatedly, as some buffers are
    // freed after the reply has arrived, and the last reading is kept for the message.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (after = heldByTheAllocator()) < before + 40 * 1024 * 1024; }, 5000))
        << "before " << before << ", after " << after;
}
