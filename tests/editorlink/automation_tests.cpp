// CTessark over a private bus: the methods, the objects' life and the bus name.
#include "LinkRig.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QFile>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(RadiantSettings, StoredPathsWinAndNothingIsWritten)
{
    struct Case {
        const char* name;
        const char* storedGame; // nullptr: not stored
        const char* storedQ3map;
        const char* storedBspc;
        const char* gamepath;
        const char* toolspath;
        const char* GamePath;
        const char* GameExePath;
        const char* Q3mapPath;
        const char* BspcPath;
        const char* strQ3path;
        const char* strQ3pathLen;
    } cases[] = {
        { "nothing stored, Windows path", nullptr, nullptr, nullptr, "C:\\Quake3\\quake3.exe", "C:\\tools\\",
            "C:\\Quake3\\", "C:\\Quake3\\quake3.exe", "C:\\tools\\q3map.exe", "C:\\tools\\bspc.exe",
            "C:\\Quake3\\quake3.exe", "10" },
        { "nothing stored", nullptr, nullptr, nullptr, "/games/q3/quake3.exe", "/games/tools/", "/games/q3/",
            "/games/q3/quake3.exe", "/games/tools/q3map.exe", "/games/tools/bspc.exe", "/games/q3/quake3.exe",
            "10" },
        { "another program name keeps the arithmetic", nullptr, nullptr, nullptr, "/g/q3/ioq3.x86", "/t/",
            "/g/q", "/g/q3/ioq3.x86", "/t/q3map.exe", "/t/bspc.exe", "/g/q3/ioq3.x86", "4" },
        { "just the file name", nullptr, nullptr, nullptr, "quake3.exe", "", "", "quake3.exe", "q3map.exe",
            "bspc.exe", "quake3.exe", "0" },
        { "everything stored", "/s/q3/", "/s/q3map.exe", "/s/bspc.exe", "/games/q3/quake3.exe",
            "/games/tools/", "/s/q3/", "/s/q3/quake3.exe", "/s/q3map.exe", "/s/bspc.exe", "", "" },
        { "stored game, a short editor path is ignored", "/s/q3/", nullptr, nullptr, "q3", "/t/", "/s/q3/",
            "/s/q3/quake3.exe", "/t/q3map.exe", "/t/bspc.exe", "", "" },
        { "only the tools stored", nullptr, "/s/q3map.exe", "/s/bspc.exe", "/games/q3/quake3.exe", "/t/",
            "/games/q3/", "/games/q3/quake3.exe", "/s/q3map.exe", "/s/bspc.exe", "/games/q3/quake3.exe",
            "10" },
    };
    for (const Case& c : cases) {
        LinkRig rig;
        const std::pair<const char*, const char*> stored[] = { { "Quake3path", c.storedGame },
            { "Q3map.exe", c.storedQ3map }, { "Bspc.exe", c.storedBspc } };
        for (auto [key, value] : stored)
            if (value)
                rig.store->saveSetting("MAIN", key, value);
        auto& app = rig.startLink();
        const QByteArray before = contents(rig.store->file());
        const QString object = rig.plugin->create();
        const QDBusMessage r
            = rig.plugin->object(object, "RadiantSettings", { c.gamepath, "basepath text", c.toolspath });
        ASSERT_TRUE(succeeded(r)) << c.name << ": " << r.errorMessage().toStdString();
        EXPECT_TRUE(r.arguments().isEmpty()) << c.name;
        EXPECT_EQ(app.shared.GamePath, c.GamePath) << c.name;
        EXPECT_EQ(app.shared.GameExePath, c.GameExePath) << c.name;
        EXPECT_EQ(app.shared.Q3mapPath, c.Q3mapPath) << c.name;
        EXPECT_EQ(app.shared.BspcPath, c.BspcPath) << c.name;
        EXPECT_EQ(rig.plugin->property(object, "strQ3path"), c.strQ3path) << c.name;
        EXPECT_EQ(rig.plugin->property(object, "strQ3pathLen"), c.strQ3pathLen) << c.name;
        EXPECT_EQ(rig.plugin->property(object, "gamepath"), "") << c.name << ": arguments are not properties";
        EXPECT_EQ(contents(rig.store->file()), before) << c.name;
    }
}

TEST(RadiantSettings, ShortGamePathWithNothingStoredFailsAfterSettingTheTwoProperties)
{
    LinkRig rig;
    auto& app = rig.startLink();
    app.shared.GamePath = "/before/";
    app.shared.GameExePath = "/before/quake3.exe";
    app.shared.Q3mapPath = "/before/q3map.exe";
    app.shared.BspcPath = "/before/bspc.exe";
    const QString object = rig.plugin->create();
    const QDBusMessage r = rig.plugin->object(object, "RadiantSettings", { "q3.exe", "", "/tools/" });
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(r.errorName(), QDBusError::errorString(QDBusError::InvalidArgs));
    EXPECT_TRUE(r.errorMessage().startsWith("Invalid procedure call or argument: "))
        << r.errorMessage().toStdString();
    EXPECT_TRUE(r.errorMessage().contains("q3.exe"));
    EXPECT_EQ(rig.plugin->property(object, "strQ3path"), "q3.exe");
    EXPECT_EQ(rig.plugin->property(object, "strQ3pathLen"), "-4");
    EXPECT_EQ(app.shared.GamePath, "/before/");
    EXPECT_EQ(app.shared.GameExePath, "/before/quake3.exe");
    EXPECT_EQ(app.shared.Q3mapPath, "/before/q3map.exe");
    EXPECT_EQ(app.shared.BspcPath, "/before/bspc.exe");
    EXPECT_TRUE(succeeded(rig.plugin->object(object, "Ping"))) << "the object survives a failed call";
}

TEST(Objects, EachHasItsOwnSevenPropertiesOverTheBus)
{
    LinkRig rig;
    rig.startLink();
    const QString first = rig.plugin->create();
    const QString second = rig.plugin->create();
    EXPECT_EQ(first, "/net/tessark/Vantrel/CTessark/1");
    EXPECT_EQ(second, "/net/tessark/Vantrel/CTessark/2");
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
    EXPECT_EQ(app.talkback(), "Pointfile");
    ASSERT_NE(rig.server->loadedDdeForm(), nullptr);
    EXPECT_EQ(rig.server->loadedDdeForm()->Talkback->text(), "Pointfile");
}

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
    const QDBusMessage gone = rig.plugin->object(released, "Ping");
    EXPECT_EQ(gone.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(succeeded(rig.plugin->object(kept, "Ping")));

    other->leave();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.server->factory().count() == 1; }, 5000));
    EXPECT_EQ(rig.server->factory().object(othersObject), nullptr);
    EXPECT_NE(rig.server->factory().object(kept), nullptr);
    EXPECT_EQ(rig.endRequests, 0) << "started by the user: it stays";
}

TEST(Lifetime, AnAutomationStartEndsWithItsLastObjectUnlessAWindowWasShown)
{
    struct Case {
        const char* name;
        bool automation;
        bool showWindow;
        bool leaveInsteadOfRelease;
        bool ends;
    } cases[] = {
        { "automation, released", true, false, false, true },
        { "automation, client left", true, false, true, true },
        { "automation, the window was opened", true, true, false, false },
        { "started by the user", false, false, false, false },
    };
    for (const Case& c : cases) {
        LinkRig rig;
        rig.seedPaths();
        rig.touchTools();
        rig.touch(rig.maps + "/dm1.map");
        rig.startLink(c.automation);
        const QString a = rig.plugin->create();
        const QString b = rig.plugin->create();
        if (c.showWindow) {
            rig.sendEditorPaths(a);
            rig.plugin->object(a, "DispatchBSPCommand", { "Open Tessark", rig.maps + "/dm1.map" });
            rig.app->frame().hide();
        }
        rig.plugin->object(a, "Release");
        QTest::qWait(50);
        EXPECT_EQ(rig.endRequests, 0) << c.name << ": one object is left";
        if (c.leaveInsteadOfRelease)
            rig.plugin->leave();
        else
            rig.plugin->object(b, "Release");
        static_cast<void>(QTest::qWaitFor([&] { return rig.endRequests > 0; }, c.ends ? 5000 : 300));
        EXPECT_EQ(rig.endRequests, c.ends ? 1 : 0) << c.name;
    }
}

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
    QTest::qWait(50);
    EXPECT_EQ(rig.endRequests, 0);
    clickOk(box);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.endRequests == 1; }, 5000));
}

TEST(BusName, TakenWhenFreeAndLeftToTheFirstVantrel)
{
    LinkRig rig;
    rig.startLink(false);
    ASSERT_TRUE(rig.server->serving());
    EXPECT_EQ(rig.serverBus.interface()->serviceOwner(editorlink::kServiceName).value(),
        rig.serverBus.baseService());

    // A second Vantrel on the same bus: no name, nothing served, nothing said.
    auto secondBus = QDBusConnection::connectToBus(rig.bus.address(), "second-vantrel");
    {
        editorlink::AutomationServer second(*rig.app, secondBus, false, [] {});
        EXPECT_FALSE(second.start());
        EXPECT_FALSE(second.serving());
        QDBusMessage direct = QDBusMessage::createMethodCall(
            secondBus.baseService(), editorlink::kFactoryPath, kFactoryInterface, "CreateInstance");
        const QDBusMessage r = Client::finish(rig.plugin->bus().asyncCall(direct));
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage);
        EXPECT_TRUE(rig.presenter.shown.empty());
    }
    QDBusConnection::disconnectFromBus("second-vantrel");
    EXPECT_FALSE(rig.plugin->create().isEmpty()) << "the first one still serves";
}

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
        EXPECT_NE(app.talkback(), "TriggerSleep");
        clickOk(box);
        const QDBusMessage r = Client::finish(pending);
        ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
        ASSERT_EQ(r.arguments().size(), 1);
        EXPECT_EQ(r.signature(), "n");
        EXPECT_EQ(r.arguments().first().value<qint16>(), status);
        EXPECT_EQ(app.talkback(), "TriggerSleep");
        app.setTalkback("Text1");
    }
}

TEST(EndListen, TwoBoxesAnswerInTheOrderTheyAreClosed)
{
    LinkRig rig;
    rig.startLink();
    auto editor2 = rig.newClient();
    const QString object = rig.plugin->create();
    const QString object2 = editor2->create();
    QDBusPendingCall first
        = rig.plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(1)) });
    QMessageBox* firstBox = waitForBox();
    QDBusPendingCall second
        = editor2->start(object2, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(2)) });
    static_cast<void>(QTest::qWaitFor([] { return openBoxes().size() == 2; }, 5000));
    ASSERT_EQ(openBoxes().size(), 2);
    clickOk(firstBox);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 5000));
    EXPECT_FALSE(second.isFinished());
    clickOk(waitForBox());
    EXPECT_EQ(Client::finish(second).arguments().value(0).value<qint16>(), 2);
}

// ---- DispatchBSPCommand ----------------------------------------------------------------------

namespace {

// A game folder whose three programs are there, a map in it, the paths sent as the editor does.
struct CommandRig : LinkRig {
    QString object;
    QString map;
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
    bool scriptWritten() const { return QFile::exists(game + "tessark.bat"); }
};

} // namespace

TEST(DispatchBSPCommand, AFailedPathCheckOpensTheSettingsDialog)
{
    struct Case {
        const char* name;
        const char* exe; // relative to the game folder
        bool makeExe, exeAsFolder, makeQ3map, makeBspc;
        bool toolsCleared;
    } cases[] = {
        { "program named otherwise", "Quake3.exe", true, false, true, true, false },
        { "program missing", "quake3.exe", false, false, true, true, false },
        { "program is a folder", "quake3.exe", false, true, true, true, false },
        { "q3map missing", "quake3.exe", true, false, false, true, true },
        { "bspc missing", "quake3.exe", true, false, true, false, true },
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
        app.shared.GamePath = rig.game;
        app.shared.GameExePath = rig.game + c.exe;
        app.shared.Q3mapPath = rig.game + "q3map.exe";
        app.shared.BspcPath = rig.game + "bspc.exe";

        const QDBusMessage r = rig.plugin->object(object, "DispatchBSPCommand", { "Build Map", map });
        ASSERT_TRUE(succeeded(r)) << c.name;
        EXPECT_TRUE(rig.settingsDialogShown()) << c.name;
        EXPECT_FALSE(rig.mainShown()) << c.name;
        EXPECT_TRUE(rig.launcher.launches.empty()) << c.name;
        EXPECT_FALSE(QFile::exists(rig.game + "tessark.bat")) << c.name;
        EXPECT_EQ(app.shared.EditorMapName, map) << c.name;
        EXPECT_EQ(app.form1().File1->path(), rig.maps) << c.name;
        EXPECT_EQ(app.form1().File1->fileName(), "dm1.map") << c.name;
        EXPECT_EQ(app.mainCaption(), "Tessark for GTKRadiant - dm1.map") << c.name;
        EXPECT_FALSE(app.form1().LoadLast->isVisible()) << c.name;
        EXPECT_EQ(app.shared.Q3mapPath.isEmpty(), c.toolsCleared) << c.name;
        EXPECT_EQ(app.shared.BspcPath.isEmpty(), c.toolsCleared) << c.name;
        EXPECT_TRUE(rig.settingsDialogShown() && app.settingsDialog().cmdEnd->isVisible()) << c.name;
    }
}

TEST(DispatchBSPCommand, BuildMapWritesAndStartsTheScriptAndMinimisesTheFrame)
{
    CommandRig rig;
    auto& app = *rig.app;
    const QByteArray storeBefore = contents(rig.store->file());
    QStringList talk;
    QObject::connect(&app, &shell::Vantrel::talkbackChanged, [&](const QString& t) { talk << t; });
    const QDBusMessage r = rig.dispatch("Build Map", rig.map);
    ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
    EXPECT_TRUE(r.arguments().isEmpty());
    EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    EXPECT_TRUE(contents(rig.game + "tessark.bat").contains("/dm1.map\""));
    EXPECT_TRUE(QFile::exists(rig.game + "junk.txt"));
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0].dir, rig.game);
    EXPECT_EQ(rig.launcher.launches[0].script, "tessark.bat");
    EXPECT_FALSE(rig.launcher.launches[0].edit);
    EXPECT_EQ(talk, QStringList { "TriggerListen" });
    EXPECT_EQ(app.shared.EditorMapName, rig.map);
    EXPECT_EQ(app.mainCaption(), "Tessark for GTKRadiant - dm1.map");
    EXPECT_TRUE(app.frame().isMinimized());
    EXPECT_TRUE(rig.mainShown());
    EXPECT_FALSE(rig.settingsDialogShown());
    auto& d = app.settingsDialog();
    EXPECT_EQ(d.Text1->text(), rig.game);
    EXPECT_EQ(d.Text2->text(), rig.game + "q3map.exe");
    EXPECT_EQ(d.Text3->text(), rig.game + "bspc.exe");
    EXPECT_EQ(contents(rig.store->file()), storeBefore) << "a build saves nothing";
}

TEST(DispatchBSPCommand, TheEditorsCompilerIsAskedWhatItIsBeforeTheBuild)
{
    CommandRig rig;
    // The editor's tools folder holds today's compiler, which notes every question.
    const QString q3map = rig.game + "q3map.exe", asked = rig.dir.filePath("asked.txt");
    {
        QFile tool(q3map);
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tool.write("#!/bin/sh\necho \"$@\" >>\"" + asked.toLocal8Bit()
            + "\"\nprintf 'Common Options:\\n  -fs_basepath <path>  x\\nStages:\\n  -bsp  BSP\\n'\n");
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    }
    rig.sendEditorPaths(rig.object);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contents(asked) == "-help\n"; }, 5000))
        << contents(asked).toStdString();
    const QDBusMessage r = rig.dispatch("Build Map", rig.map);
    ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
    EXPECT_TRUE(
        contents(rig.game + "tessark.bat").contains("-fs_basepath \"" + rig.game.toLocal8Bit() + "\""))
        << contents(rig.game + "tessark.bat").toStdString();
    EXPECT_EQ(contents(asked), "-help\n") << "asked once";
}

TEST(DispatchBSPCommand, OpenTessarkShowsTheMainWindowOnTheMap)
{
    CommandRig rig;
    auto& app = *rig.app;
    app.frame().showMinimized();
    ASSERT_TRUE(succeeded(rig.dispatch("Open Tessark", rig.map)));
    EXPECT_TRUE(rig.mainShown());
    EXPECT_FALSE(app.frame().isMinimized());
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_EQ(app.form1().File1->fileName(), "dm1.map");
    EXPECT_EQ(app.mainCaption(), "Tessark for GTKRadiant - dm1.map");
    EXPECT_EQ(app.settingsDialog().Text1->text(), rig.game);
    EXPECT_EQ(app.settingsDialog().Text3->text(), rig.game + "bspc.exe");
    EXPECT_TRUE(rig.launcher.launches.empty());
    EXPECT_FALSE(rig.scriptWritten());
    EXPECT_EQ(app.talkback(), "Text1");
}

TEST(DispatchBSPCommand, AnUnknownMessageOnlyReadiesTheTalkBackSource)
{
    for (const char* message : { "About...", "build map", "Build Map ", "" }) {
        CommandRig rig;
        auto& app = *rig.app;
        ASSERT_EQ(rig.server->loadedDdeForm(), nullptr);
        ASSERT_TRUE(succeeded(rig.dispatch(message, rig.map))) << message;
        EXPECT_NE(rig.server->loadedDdeForm(), nullptr) << message;
        EXPECT_FALSE(app.frame().isVisible()) << message;
        EXPECT_TRUE(app.shared.EditorMapName.isEmpty()) << message;
        EXPECT_TRUE(app.form1().File1->fileName().isEmpty()) << message;
        EXPECT_TRUE(rig.launcher.launches.empty()) << message;
        EXPECT_FALSE(rig.scriptWritten()) << message;
    }
}

TEST(DispatchBSPCommand, AMapTheListCannotTakeRunsTheRecovery)
{
    CommandRig rig(true);
    auto& app = *rig.app;
    rig.store->saveSetting("MAIN", "LastFile", "dm1.map");
    rig.store->saveSetting("MAIN", "LoadLast", "True");
    const QDBusMessage r = rig.dispatch("Build Map", rig.maps + "/absent.map");
    ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
    EXPECT_TRUE(rig.mainShown());
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_FALSE(app.form1().LoadLast->isVisible());
    EXPECT_EQ(app.form1().File1->path(), rig.maps);
    EXPECT_EQ(app.form1().File1->count(), 1);
    EXPECT_TRUE(app.form1().File1->fileName().isEmpty()) << "the last map is not selected";
    EXPECT_EQ(app.shared.MapsPath, rig.maps);
    EXPECT_EQ(app.shared.GameExePath, rig.game + "quake3.exe");
    EXPECT_FALSE(rig.scriptWritten());
    EXPECT_TRUE(rig.launcher.launches.empty());
    EXPECT_TRUE(rig.presenter.shown.empty());
    EXPECT_FALSE(QFile::exists(rig.store->file() + ".bak"));
}

TEST(DispatchBSPCommand, AFailingRecoveryShowsTheMapsFolderWhileTheCallerWaits)
{
    CommandRig rig(true);
    auto& app = *rig.app;
    QDir(rig.game + "baseq3").removeRecursively();
    QDBusPendingCall pending
        = rig.plugin->start(rig.object, kObjectInterface, "DispatchBSPCommand", { "Build Map", rig.map });
    QMessageBox* box = waitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), rig.maps);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), "Vantrel");
    EXPECT_TRUE(succeeded(rig.plugin->object(rig.object, "Ping"))) << "served while the box is open";
    EXPECT_FALSE(pending.isFinished());
    EXPECT_FALSE(QFile::exists(rig.store->file() + ".bak"));
    clickOk(box);
    const QDBusMessage r = Client::finish(pending);
    EXPECT_TRUE(succeeded(r)) << "never a failure towards the client: " << r.errorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(rig.store->file() + ".bak"));
    EXPECT_EQ(rig.stored("MAIN", "Quake3path"), "<absent>");
    EXPECT_TRUE(rig.settingsDialogShown());
    EXPECT_FALSE(rig.scriptWritten());
    EXPECT_TRUE(rig.launcher.launches.empty());
    EXPECT_TRUE(app.frame().isVisible());
}
