// The editor's Build Map as a new user meets it: no store, the editor's engine path the installed
// game's read-only data, a compiler that can talk to the editor.
#include "FakeProgram.h"
#include "LinkRig.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

// Drives whole builds over the editor's link and follows them from the first command to the
// written script and the talk-back texts. The first test holds a build at the settings dialog,
// accepts it, builds again with what was stored, then restarts the application on the same store.
// The second overlaps an EndListen call with a new build to show whose report ends the listening.
// Both gather texts from the changed signal, so the listener has to be connected before the build
// that is to be heard. The spaces around this option are part of the expected script text.
const QString kHeard = QStringLiteral(" -connect 127.0.0.1:39000 ");

// Points HOME elsewhere for one test.
class ScopedHome {
public:
    explicit ScopedHome(const QString& home)
        : m_old(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(home));
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests don't inherit the
    // temporary home.
    ~ScopedHome() { qputenv("HOME", m_old); }

private:
    QByteArray m_old;
};

// The split drops the empty piece after the last line break, so the count is of real lines. A file
// that can't be opened gives one marker entry, which shows up in the failure text.
QStringList scriptLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { "<missing>" };
    return QString::fromLocal8Bit(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

TEST(FirstBuild, TheReadOnlyGameDataGivesThePlayersFolderAndEveryStageOfEveryBuildIsHeard)
{
    LinkRig rig;
    const QString root = rig.dir.path();
    const QString player = root + "/home/.openarena/", data = root + "/lib/openarena/";
    const QString tools = root + "/editor/", engine = root + "/games/openarena";
    // Set before startLink so that the program starts with this home; the player's folder lies
    // under it.
    const ScopedHome home(root + "/home");
    QDir().mkpath(data + "baseoa");
    rig.touch(data + "baseoa/pak0.pk3");
    // Read-only as a package installs it: its mode refuses writing, root or not.
    ASSERT_TRUE(
        QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    // Its help text names -connect and -fs_basepath, the two options expected in every compiler
    // line below.
    writeProgram(tools + "q3map2",
        "printf 'Common Options:\\n  -connect <address>  talk\\n  -fs_basepath <path>  base\\n"
        "\\nStages:\\n  -bsp  BSP\\n  -vis  VIS\\n  -light  LIGHT\\n'\n");
    writeProgram(tools + "mbspc", "exit 0\n");
    writeProgram(engine, "exit 0\n");
    rig.findInstalled = [&] {
        return platform::Proposal { .game = platform::InstalledGame { .name = "OpenArena",
                                        .gameFolder = player,
                                        .base = "baseoa",
                                        .engine = { engine, "the openarena package" },
                                        .data = { data, "the openarena package" } } };
    };
    // The editor saved the map where it writes, the player's folder.
    const QString map = player + "baseoa/maps/box.map";
    QDir().mkpath(player + "baseoa/maps");
    rig.touch(map);
    ASSERT_FALSE(QFileInfo::exists(rig.store->file()));

    // A pointer, since the application is destroyed and started again later; the lambdas capture
    // app and object by reference and so follow the new ones.
    auto* app = &rig.startLink();
    QStringList talk;
    const auto listenTo = [&] {
        QObject::connect(&app->talkBack(), &shell::TalkBack::changed, [&](const QString& t) { talk << t; });
    };
    listenTo();
    QString object = rig.plugin->create();
    const auto buildMap = [&] {
        rig.plugin->object(object, "RadiantSettings", { data + "quake3.exe", QString("baseoa"), tools });
        return rig.plugin->object(object, "DispatchBSPCommand", { "Build Map", map });
    };
    // Where the last session's build left the frame.
    app->windows().frame().showMinimized();
    // The call is answered while the build is still held for the dialog.
    ASSERT_TRUE(succeeded(buildMap()));

    ASSERT_TRUE(rig.settingsDialogShown());
    EXPECT_TRUE(app->windows().frame().isVisible());
    EXPECT_FALSE(app->windows().frame().isMinimized()) << "the dialog is not hidden in a minimised frame";
    auto& d = app->windows().pathsDialog();
    EXPECT_EQ(d.gameFolder->text(), player);
    EXPECT_EQ(d.gameData->text(), data);
    EXPECT_EQ(d.gameProgram->text(), engine);
    EXPECT_EQ(d.mapCompiler->text(), tools + "q3map2");
    ASSERT_TRUE(d.okButton->isEnabled());
    d.okButton->click();

    // The held build runs on the OK, once the compiler has said what it takes.
    const QString script = player + "tessark.bat";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(script); }, 10000))
        << rig.presenter.texts().join("|").toStdString();
    EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    const QStringList lines = scriptLines(script);
    ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString(); // BSP, VIS, LIGHT, the pause
    // The game data comes first and the player's folder second; the order is part of the check.
    const QString compiler
        = "\"" + tools + "q3map2\" -fs_basepath \"" + data + "\" -fs_basepath \"" + player + "\"";
    EXPECT_EQ(lines[0], compiler + kHeard + "\"" + map + "\"");
    EXPECT_EQ(lines[1], compiler + kHeard + "-vis \"" + player + "baseoa/maps/box.bsp\"");
    EXPECT_EQ(lines[2], compiler + kHeard + "-light \"" + player + "baseoa/maps/box.bsp\"");
    // One text for the whole build, not one for each of its three stages.
    EXPECT_EQ(talk, QStringList { "TriggerListen" });
    // "&Connect" stays as built: unavailable, its mark the store's.
    EXPECT_FALSE(app->windows().mainWindow().action(shell::MenuAction::Connect)->isEnabled());
    EXPECT_FALSE(app->windows().mainWindow().action(shell::MenuAction::Connect)->isChecked());
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0].dir, player);
    EXPECT_EQ(rig.launcher.launches[0].onFailure, platform::Launcher::OnFailure::Stop);
    EXPECT_EQ(rig.stored("MAIN", "Quake3path"), player);
    EXPECT_EQ(rig.stored("MAIN", "GameData"), data);
    EXPECT_EQ(rig.stored("MAIN", "GameExe"), engine);
    EXPECT_EQ(rig.stored("MAIN", "StopOnError"), "True");

    // The next build passes the path check with the stored game program.
    ASSERT_TRUE(succeeded(buildMap()));
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_EQ(rig.launcher.launches.size(), 2u);
    // The text is the same as before, yet changed has to fire again for the second build.
    EXPECT_EQ(talk, (QStringList { "TriggerListen", "TriggerListen" }));

    // So does every build of a new Vantrel, and Run Q3 starts the stored game program.
    rig.plugin.reset();
    rig.server.reset();
    rig.app.reset();
    app = &rig.startLink();
    talk.clear();
    listenTo();
    object = rig.plugin->create();
    // Loaded once the first call is answered; the stored choice shows it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app->windows().mainWindow().action(shell::MenuAction::StopOnError)->isChecked(); },
        5000));
    app->windows().mainWindow().runGameAfterBuild()->setValue(1);
    // Without this the wait below would end at once on the script of the earlier build.
    QFile::remove(script);
    ASSERT_TRUE(succeeded(buildMap()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(script); }, 10000));
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_EQ(talk, QStringList { "TriggerListen" });
    const QStringList again = scriptLines(script);
    // value(1) gives an empty string when the script is too short, so the check fails instead of
    // reading past the end.
    EXPECT_TRUE(again.value(1).contains(kHeard + "-vis ")) << again.join("\n").toStdString();
    EXPECT_TRUE(again.last().startsWith("\"" + engine + "\" +set fs_homepath "))
        << again.join("\n").toStdString();
    QFile stored(rig.store->file());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains("//")) << "no doubled separators";
    // Writing is allowed again so that the temporary folder's contents can be deleted.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(EndListen, AnOldBoxClosedAfterTheNextBuildLeavesThatBuildHeard)
{
    LinkRig rig;
    rig.touchTools();
    const QString map = rig.maps + "/dm1.map";
    rig.touch(map);
    auto& app = rig.startLink();
    const QString object = rig.plugin->create();
    rig.sendEditorPaths(object);
    QStringList talk;
    QObject::connect(&app.talkBack(), &shell::TalkBack::changed, [&](const QString& t) { talk << t; });

    // The call is left pending while its box is open; waiting for the answer here would hold the
    // test before it could reach clickOk. The qint16 keeps the argument a 16-bit D-Bus integer.
    QDBusPendingCall old
        = rig.plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(0)) });
    QMessageBox* box = waitForBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(succeeded(rig.plugin->object(object, "DispatchBSPCommand", { "Build Map", map })));
    // The new build must be listening before the old box closes, or the order under test isn't
    // reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !talk.isEmpty(); }, 5000));
    clickOk(box);
    ASSERT_TRUE(succeeded(Client::finish(old)));
    // The old call has been answered, so a TriggerSleep from its report would be in the list by
    // now.
    EXPECT_EQ(talk, QStringList { "TriggerListen" }) << "the new build's listening goes on";

    // That build's own report ends its listening.
    QDBusPendingCall own
        = rig.plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(0)) });
    box = waitForBox();
    ASSERT_NE(box, nullptr);
    clickOk(box);
    ASSERT_TRUE(succeeded(Client::finish(own)));
    EXPECT_EQ(talk, (QStringList { "TriggerListen", "TriggerSleep" }));
}
