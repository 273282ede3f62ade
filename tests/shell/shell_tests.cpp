/*
 * Starts the application against a settings file in the rig's own folder, works its windows as a
 * user would, and compares controls, message boxes and stored keys with what is expected. A Rig
 * carries the shared state: the store, the scripted answers of the file chooser, the recorded
 * boxes and the count of program ends. Keys and files have to be prepared before rig.start(),
 * because that call reads them. Results are then read back through rig.stored() after an OK or an
 * exit. Where a test starts twice on one Rig, the second start sees what the first one left
 * behind.
 */
#include "Fakes.h"
#include "settings/KeyTable.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;
using shell::Stage;

// Walks a first run from the empty store to the exit. Nothing is saved beforehand, so the paths
// dialog has to come up, and the main window appears after it is accepted.
TEST(FirstRun, SettingsDialogThenMainWindowAndExitWritesEveryKey)
{
    Rig rig;
    rig.touch(rig.maps + "/dm1.map");
    auto& app = rig.start();
    ASSERT_TRUE(rig.settingsDialogShown());
    auto& d = app.windows().pathsDialog();
    // OK stays disabled until the game folder and both compilers are filled in. The same check
    // after the folder alone still expects it disabled.
    EXPECT_FALSE(d.okButton->isEnabled());
    EXPECT_TRUE(d.endButton->isVisible());

    // The folder is answered without a trailing slash, while rig.game ends in one, as the file
    // names appended to it show. The field must therefore gain the slash.
    rig.chooser.folders.push_back(rig.dir.filePath("quake3"));
    // The two file answers are used up in order, so the map compiler button has to be clicked
    // before the bot compiler button.
    rig.chooser.files = { rig.game + "q3map.exe", rig.game + "bspc.exe" };
    d.chooseGameFolderButton->click();
    EXPECT_EQ(d.gameFolder->text(), rig.game);
    EXPECT_FALSE(d.okButton->isEnabled());
    d.chooseMapCompilerButton->click();
    d.chooseBotCompilerButton->click();
    EXPECT_TRUE(d.okButton->isEnabled());
    // asked[0] is the folder question, so the two compiler questions are at 1 and 2.
    EXPECT_EQ(rig.chooser.asked[1].title, "Please select your Quake3 compiling utility!");
    EXPECT_EQ(rig.chooser.asked[1].filters.first(), "Q3map (q3map.exe q3map2 q3map2.x86_64)");
    EXPECT_EQ(rig.chooser.asked[2].filters,
        QStringList({ "Bspc (bspc.exe mbspc mbspc.x86_64 bspc)", "All files (*)" }));
    EXPECT_EQ(rig.chooser.asked[1].initialFolder, "") << "an empty field: the chooser opens at home";

    // Return is sent to the dialog itself, not to the OK button, and must still accept it.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_TRUE(rig.mainShown());
    EXPECT_EQ(app.windows().mainWindow().mapList()->path(), rig.maps);
    EXPECT_EQ(app.windows().mainWindow().mapList()->count(), 1);
    // The version is written when the dialog is accepted, before any exit. A later start needs it
    // beside the path to go straight to the main window.
    EXPECT_EQ(rig.stored("MAIN", "Version"), "1.4");
    EXPECT_EQ(rig.stored("MAIN", "Q3map.exe"), rig.game + "q3map.exe");

    app.toolbarClicked(shell::ToolbarButton::Exit);
    EXPECT_EQ(rig.ended, 1);
    // Going through the whole key table catches a new key that the exit forgets to write. A key
    // must be absent exactly when it is one of the five game keys or is marked writtenOnceSet, so
    // an unexpected write fails as well as a missing one.
    for (const settings::KeyDef& k : settings::keyTable()) {
        const bool gameKey = QByteArray(k.key) == "devmap" || QByteArray(k.key) == "bot_enable"
            || QByteArray(k.key) == "sv_pure" || QByteArray(k.key) == "fs_game"
            || QByteArray(k.key) == "gamename";
        // A newer key at its default stays out of a store that never had it.
        EXPECT_EQ(rig.stored(k.section, k.key) == "<absent>", gameKey || k.writtenOnceSet)
            << k.section << "/" << k.key;
    }
    // Each row is two pairs: section and key, then the expected text, of which the first half is
    // compared. The values are those of untouched controls on a first run, so the sample size is
    // "0" and not the "16x16" that a load would give.
    const std::pair<const char*, const char*> expected[][2] = {
        { { "BSP", "Normal" }, { "True", "" } },
        { { "VIS", "Normal" }, { "True", "" } },
        { { "LIGHT", "Normal" }, { "True", "" } },
        { { "VLIGHT", "None" }, { "True", "" } },
        { { "VLIGHT", "Normal" }, { "False", "" } },
        { { "MISC", "LIGHTPause" }, { "1", "" } },
        { { "BSP", "Threads#" }, { "0", "" } },
        { { "VIS", "Threads#" }, { "0", "" } },
        { { "LIGHT", "Threads#" }, { "0", "" } },
        { { "VLIGHT", "Threads#" }, { "0", "" } },
        { { "LIGHT", "Samplesize#" }, { "0", "" } },
        { { "VLIGHT", "Samplesize#" }, { "0", "" } },
        { { "MAIN", "Filetype" }, { "*.map", "" } },
        { { "MAIN", "LastFile" }, { "", "" } },
        { { "MAIN", "Ffa" }, { "True", "" } },
        { { "BSPC", "Bsp2aas" }, { "True", "" } },
    };
    for (const auto& e : expected)
        EXPECT_EQ(rig.stored(e[0].first, e[0].second), e[1].first) << e[0].first << "/" << e[0].second;
}

// The menu's exit leaves the VLIGHT section out, unlike the toolbar's exit in the test above. The
// difference shows at the next start: an absent key takes its default, while a stored "0" is
// loaded as it stands.
TEST(FirstRun, MenuExitLeavesVlightUnwrittenSoItsDefaultsComeBack)
{
    Rig rig;
    {
        auto& app = rig.start();
        // Setting the path in the model stands in for filling in the dialog. Without a stored game
        // path the second start would ask again and never reach the main window.
        app.model().setPath(&settings::Paths::game, rig.game);
        app.exitFromMenu();
        EXPECT_EQ(rig.ended, 1);
        EXPECT_EQ(rig.stored("VLIGHT", "Samplesize#"), "<absent>");
        EXPECT_EQ(rig.stored("LIGHT", "Samplesize#"), "0");
    }
    auto& again = rig.start();
    ASSERT_TRUE(rig.mainShown());
    // VLIGHT has no stored sample size and falls back to 16x16. LIGHT was saved with the 0 of its
    // unloaded control, and that value wins over the default.
    EXPECT_EQ(again.windows().stage(Stage::Vlight).field("samplesizeValue")->text(), "16x16");
    EXPECT_EQ(again.windows().stage(Stage::Light).field("samplesizeValue")->text(), "0");
}

// Leaving through the end button must not create the file at all, so the next start is a first run
// again.
TEST(FirstRun, EndingWithTheFirstRunCancelSavesNothing)
{
    Rig rig;
    auto& app = rig.start();
    app.windows().pathsDialog().endButton->click();
    EXPECT_EQ(rig.ended, 1);
    EXPECT_FALSE(QFile::exists(rig.store->file()));
}

// Two questions are decided in order. An empty path asks again quietly, whatever the version. With
// a path present, the version must match "1.4" as text, so "1.40" and " 1.4" are refused although
// they would be equal as numbers.
TEST(VersionRule, DecidesBetweenLoadingAndAskingAgain)
{
    struct Case {
        const char* name;
        const char* path; // "game" for the rig's folder
        const char* version; // nullptr: no key
        // deleted means that the old file was moved to the .bak name; mainWindow means that the
        // start went past the paths dialog.
        bool deleted, mainWindow;
    } cases[] = {
        { "current", "game", "1.4", false, true },
        { "no path", "", "1.4", false, false },
        { "no path, old version", "", "1.3", false, false },
        { "absent version", "game", nullptr, true, false },
        { "trailing zero", "game", "1.40", true, false },
        { "leading blank", "game", " 1.4", true, false },
    };
    for (const Case& c : cases) {
        // A new Rig for each row keeps a .bak file or a recorded box from leaking into the next
        // case.
        Rig rig;
        // The rows without a path store an empty value here, so the key is present but blank.
        EXPECT_TRUE(
            rig.store->saveSetting("MAIN", "Quake3path", QString(c.path) == "game" ? rig.game : QString())
                .ok());
        if (c.version) {
            EXPECT_TRUE(rig.store->saveSetting("MAIN", "Version", c.version).ok());
        }
        rig.start();
        EXPECT_EQ(QFile::exists(rig.store->file() + ".bak"), c.deleted) << c.name;
        EXPECT_EQ(rig.mainShown(), c.mainWindow) << c.name;
        EXPECT_EQ(rig.settingsDialogShown(), !c.mainWindow) << c.name;
        // Asking again for want of a path is no error, so there is no box, and the remaining
        // checks on its text do not apply.
        if (!c.deleted) {
            EXPECT_TRUE(rig.presenter.shown.empty()) << c.name;
            continue;
        }
        // The box says which version was found, which one is read, and where the old file went.
        ASSERT_EQ(rig.presenter.shown.size(), 1u) << c.name;
        const QString said = rig.presenter.texts()[0];
        // A missing version key is reported as version 0: the "absent version" row expects "of
        // settings version 0;".
        EXPECT_TRUE(said.contains(QStringLiteral("of settings version %1;").arg(c.version ? c.version : "0")))
            << said.toStdString();
        EXPECT_TRUE(said.contains("this Vantrel reads version 1.4")) << said.toStdString();
        EXPECT_TRUE(said.contains("The old file is kept as " + rig.store->file() + ".bak."))
            << said.toStdString();
    }
}

// The stored paths are well formed here, but the folder they lead to is gone. The start must treat
// this like an unusable store: explain it, keep the file as .bak and ask again.
TEST(StartUp, MissingMapsFolderIsExplainedTheStoreKeptAndTheDialogAsksAgain)
{
    Rig rig;
    rig.seedPaths();
    // The folder is removed after seedPaths() and before the start, so the store still names a
    // game folder whose maps are missing.
    QDir(rig.game + "baseq3").removeRecursively();
    rig.start();
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    const QString text = rig.presenter.texts()[0];
    EXPECT_TRUE(text.contains("the maps folder \"" + rig.maps + "\" does not exist")) << text.toStdString();
    EXPECT_TRUE(text.contains("kept as " + rig.store->file() + ".bak")) << text.toStdString();
    EXPECT_EQ(rig.presenter.shown[0].style, dialogs::Style::Exclamation);
    EXPECT_TRUE(QFile::exists(rig.store->file() + ".bak"));
    EXPECT_TRUE(rig.settingsDialogShown());
}

// What the start-up makes of a store it cannot use: each kind of bad value and a file QSettings
// cannot read all end in the recovery, whose message names the file, the key and the value and
// says where the old file is kept.
TEST(StartUp, AStoreThatCannotBeReadIsExplainedAndKept)
{
    struct Case {
        // The rows cover values of the wrong kind as well as lines that are not key=value at all.
        // The explicit length 14 in the NUL row is needed because a plain C string would end at
        // the NUL: 6 bytes for "[VIS]" and its newline, 6 for "Fast=1", then the NUL and the last
        // newline.
        const char* name;
        QByteArray extra; // lines after a store that would load
        QString said; // what the message must say about the cause
        // Loading stops at the bad key but does not undo what came before it. In the first row
        // Log=True is already in the menu when Connect fails, so the tick stays.
        bool logChecked; // the key before the bad one was loaded
    } cases[] = {
        { "a flag that is not True or False", "[MAIN]\nLog=True\nConnect=yes\n",
            "the key Connect in section [MAIN] holds \"yes\", which is neither True, False nor a number",
            true },
        { "a tick box holding 7", "[BSP]\nNofog=7\n",
            "the key Nofog in section [BSP] holds \"7\", which a tick box does not take", false },
        { "a flag that is maybe", "[BSP]\nNormal=maybe\n",
            "the key Normal in section [BSP] holds \"maybe\", which is neither True, False nor a number",
            false },
        { "a NUL in a tick box", QByteArray("[VIS]\nFast=1\0\n", 14),
            "the key Fast in section [VIS] holds \"1\\0\", which is not a number", false },
        { "a line without =", "[MAIN]\nConnect True\n",
            "line 7 of the file, \"Connect True\", is not of the form key=value", false },
        { "a cut-off key at the end", "[MAIN]\nMinbui",
            "line 7 of the file, \"Minbui\", is not of the form key=value", false },
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.seedPaths();
        QFile f(rig.store->file());
        // Appending leaves the seeded paths and version intact, so the added lines are the sole
        // reason for the start to fail.
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(c.extra);
        f.close();
        QFile in(rig.store->file());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The bytes are taken before the start, so that the kept copy can be compared with exactly
        // what the user had, including the bad line.
        const QByteArray before = in.readAll();
        in.close();
        auto& app = rig.start();
        ASSERT_EQ(rig.presenter.shown.size(), 1u) << c.name;
        const QString text = rig.presenter.texts()[0];
        EXPECT_TRUE(text.contains(c.said)) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(rig.store->file() + " is kept as " + rig.store->file() + ".bak")) << c.name;
        EXPECT_EQ(rig.presenter.shown[0].style, dialogs::Style::Exclamation) << c.name;
        QFile kept(rig.store->file() + ".bak");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(kept.readAll(), before) << c.name;
        // The unusable file must be gone from its old name, or the next start would run into the
        // same bad value again.
        EXPECT_FALSE(QFile::exists(rig.store->file())) << c.name;
        EXPECT_TRUE(rig.settingsDialogShown()) << c.name;
        EXPECT_EQ(app.windows().mainWindow().action(shell::MenuAction::LogOutput)->isChecked(), c.logChecked)
            << c.name;
    }
}

// A store can hold stage options and still count as a first run when it has no game path. The
// options are not loaded then, and the exit overwrites them with the controls' values, so the file
// has to be copied to .bak first.
TEST(StartUp, AFirstRunOverStageOptionsKeepsThemBeforeTheExitWrites)
{
    // Two ways to have no path: no MAIN section at all, and a MAIN section whose path is empty
    // although its version is current.
    for (const char* main : { "", "[MAIN]\nQuake3path=\nVersion=1.4\n" }) {
        Rig rig;
        // The file is written by hand, so the key appears in the escaped form QSettings uses: %23
        // is "#", which makes this Samplesize#.
        const QByteArray options = QByteArray(main) + "[LIGHT]\nPatchshadows=1\nSamplesize%23=8x8\n";
        QFile f(rig.store->file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(options);
        f.close();
        auto& app = rig.start();
        ASSERT_TRUE(rig.settingsDialogShown());
        app.unloadMainWindow();
        QFile kept(rig.store->file() + ".bak");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << main;
        EXPECT_EQ(kept.readAll(), options);
        // The stored 8x8 never reached the field, which still holds 0, and that is what the exit
        // saves. The user's 8x8 survives in the .bak file alone.
        EXPECT_EQ(rig.stored("LIGHT", "Samplesize#"), "0") << "the exit wrote the controls";
        // The copy is made without a box, since nothing in the file was wrong.
        EXPECT_TRUE(rig.presenter.shown.empty());
    }
}

// A round trip: values go from the store to the controls, one selection is changed, and the exit
// must write both the changed and the unchanged ones back.
TEST(StartUp, StoredStateReachesTheControlsAndTheExitWritesItBack)
{
    Rig rig;
    rig.seedPaths();
    rig.touch(rig.maps + "/dm1.map");
    rig.touch(rig.maps + "/dm2.MAP");
    // A compiled file beside the maps must not be listed under the default *.map filter, hence the
    // count of 2 below.
    rig.touch(rig.maps + "/dm2.bsp");
    // The flag is stored as lower-case "true" on purpose of the check: it must count as True, or
    // dm2.MAP would not be selected after the start.
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "LoadLast", "true").ok());
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "LastFile", "dm2.MAP").ok());
    // Normal has to be switched off explicitly. It defaults to True and wins when None is True as
    // well.
    EXPECT_TRUE(rig.store->saveSetting("BSP", "Normal", "False").ok());
    EXPECT_TRUE(rig.store->saveSetting("BSP", "None", "True").ok()); // stage None with its pause ticked
    EXPECT_TRUE(rig.store->saveSetting("MISC", "BSPPause", "1").ok());
    EXPECT_TRUE(rig.store->saveSetting("LIGHT", "Normal", "False").ok());
    EXPECT_TRUE(rig.store->saveSetting("LIGHT", "Custom", "True").ok());
    EXPECT_TRUE(rig.store->saveSetting("VIS", "Sort", "1").ok());
    EXPECT_TRUE(rig.store->saveSetting("MISC", "Runq3", "1").ok());
    auto& app = rig.start();
    ASSERT_TRUE(rig.mainShown());
    auto& f = app.windows().mainWindow();
    EXPECT_TRUE(f.modeButton(settings::Stage::Bsp, settings::StageMode::None)->isChecked());
    EXPECT_EQ(f.pauseBox(settings::Stage::Bsp)->value(), 1)
        << "MISC loads after the mode reaction cleared it";
    EXPECT_TRUE(f.optionsButton(settings::Stage::Light)->isEnabled()) << "LIGHT Custom";
    EXPECT_FALSE(f.optionsButton(settings::Stage::Vlight)->isEnabled());
    EXPECT_EQ(f.mapList()->count(), 2); // both maps, whatever the case of ".map"
    EXPECT_EQ(f.mapList()->fileName(), "dm2.MAP");
    EXPECT_EQ(app.windows().stage(Stage::Vis).box("nosort")->value(), 1);
    EXPECT_EQ(app.model().gameExePath(), rig.game + "quake3.exe");
    EXPECT_EQ(app.mapsPath(), rig.maps);

    // Row 0 is dm1.map, a different map from the loaded one, so the LastFile check below proves
    // that the exit stores the current selection and not the old value.
    f.mapList()->setCurrentRow(0);
    // "Exit" of the build menu: six, then seven.
    app.windows().mainWindow().buildMenuItem(shell::BuildMenuItem::Exit)->trigger();
    // This route saves in two steps, so the test asks for at least one end, not for exactly one.
    EXPECT_GE(rig.ended, 1);
    EXPECT_EQ(rig.stored("MAIN", "LastFile"), "dm1.map");
    EXPECT_EQ(rig.stored("BSP", "None"), "True");
    // The pause must survive the whole trip although its stage is None, a state that a user's
    // click on None would have cleared.
    EXPECT_EQ(rig.stored("MISC", "BSPPause"), "1");
    EXPECT_EQ(rig.stored("MISC", "Runq3"), "1");
    EXPECT_EQ(rig.stored("LIGHT", "Custom"), "True");
}

// With one .map and one .bsp file in the folder, the expected counts follow from the filter: one
// each for *.bsp and *.map, none for *.reg and both for *.*. BSP Info depends on the stored type,
// not on whether a .bsp file exists.
TEST(StartUp, FileTypeBspEnablesBspInfoAndOtherTypesNot)
{
    for (auto [type, enabled, listed] : { std::tuple { "*.bsp", true, 1 }, { "*.map", false, 1 },
             { "*.reg", false, 0 }, { "*.*", false, 2 } }) {
        Rig rig;
        rig.seedPaths();
        rig.touch(rig.maps + "/dm1.map");
        rig.touch(rig.maps + "/dm1.bsp");
        EXPECT_TRUE(rig.store->saveSetting("MAIN", "Filetype", type).ok());
        auto& app = rig.start();
        EXPECT_EQ(app.windows().frame().button(shell::ToolbarButton::BspInfo)->isEnabled(), enabled) << type;
        EXPECT_EQ(app.windows().mainWindow().fileType()->currentText(), type);
        EXPECT_EQ(app.windows().mainWindow().mapList()->count(), listed) << type;
    }
}

// The store has no game path, which would bring up the paths dialog in an ordinary start. With
// true passed to start(), the settings are loaded all the same and the frame stays hidden.
TEST(StartUp, AutomationLoadsShowsNothingAndHidesLoadLast)
{
    Rig rig;
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "Log", "True").ok());
    auto& app = rig.start(true);
    EXPECT_TRUE(app.windows().mainWindow().action(shell::MenuAction::LogOutput)->isChecked());
    EXPECT_FALSE(app.windows().frame().isVisible());
    EXPECT_FALSE(app.windows().mainWindow().action(shell::MenuAction::LoadLastMap)->isVisible());
    EXPECT_TRUE(app.model().paths().game.isEmpty());
}

// With fs_game on, gamename replaces baseq3 in the maps path, so the list shows the mod's folder.
TEST(StartUp, FsGameMovesTheMapListToTheModFolder)
{
    Rig rig;
    rig.seedPaths();
    // The mod's maps folder is created before the start, so that the list has a real folder to
    // open.
    QDir().mkpath(rig.game + "mymod/maps");
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "fs_game", "1").ok());
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "gamename", "mymod").ok());
    auto& app = rig.start();
    ASSERT_TRUE(rig.mainShown());
    EXPECT_EQ(app.windows().mainWindow().mapList()->path(), rig.game + "mymod/maps");
    EXPECT_TRUE(app.windows().gameDialog().gameName->isEnabled());
}

// Stage modes as loaded: each row is the stored None/Normal/Custom of the four stages.
TEST(StageModes, LoadOrderAndReactions)
{
    // The rows show that load order matters. Keys are read stage by stage and each set mode
    // triggers its reaction, so a VLIGHT mode loaded after LIGHT Custom pushes LIGHT back to None
    // and disables its Options button. Keys not named in a row keep their defaults, which is why
    // storing BSP None alone leaves both None and Normal True.
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, const char*>> keys;
        // Only the buttons named here are checked, so a stage left out of a row is not tested by
        // it.
        std::vector<const char*> set; // the buttons that end up set
        // This list is checked both ways: an Options button that is not named must be disabled.
        std::vector<const char*> enabled; // the Options buttons that end up enabled
    } cases[] = {
        { "defaults", {}, { "bspNormal", "visNormal", "lightNormal", "vlightNone" }, {} },
        { "None and Normal both True: Normal wins", { { "BSP", "None", "True" } }, { "bspNormal" }, {} },
        { "all three False: nothing set", { { "VIS", "Normal", "False" } },
            { "bspNormal", "lightNormal", "vlightNone" }, {} },
        { "LIGHT Custom then VLIGHT Normal loads as LIGHT None",
            { { "LIGHT", "Normal", "False" }, { "LIGHT", "Custom", "True" }, { "VLIGHT", "None", "False" },
                { "VLIGHT", "Normal", "True" } },
            { "lightNone", "vlightNormal" }, {} },
        { "VLIGHT Custom",
            { { "LIGHT", "Normal", "False" }, { "LIGHT", "None", "True" }, { "VLIGHT", "None", "False" },
                { "VLIGHT", "Custom", "True" } },
            { "lightNone", "vlightCustom" }, { "vlightOptions" } },
        { "BSP and VIS Custom",
            { { "BSP", "Normal", "False" }, { "BSP", "Custom", "True" }, { "VIS", "Normal", "False" },
                { "VIS", "Custom", "True" } },
            { "bspCustom", "visCustom" }, { "bspOptions", "visOptions" } },
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.seedPaths();
        for (auto [s, k, v] : c.keys)
            EXPECT_TRUE(rig.store->saveSetting(s, k, v).ok());
        auto& app = rig.start();
        auto& f = app.windows().mainWindow();
        // Buttons are looked up by object name, so the names in the table must match those given
        // to the widgets.
        const auto set = [&](const char* name) { return f.findChild<QRadioButton*>(name)->isChecked(); };
        for (const char* name : c.set)
            EXPECT_TRUE(set(name)) << c.name << ": " << name;
        // The row is recognised by the start of its name, so a new name has to keep these words or
        // the extra check is skipped. Its VIS Normal is stored as False while None and Custom stay
        // at their default, which leaves the whole group unset.
        if (QByteArray(c.name).startsWith("all three")) {
            EXPECT_FALSE(f.modeButton(settings::Stage::Vis, settings::StageMode::None)->isChecked()
                || f.modeButton(settings::Stage::Vis, settings::StageMode::Normal)->isChecked()
                || f.modeButton(settings::Stage::Vis, settings::StageMode::Custom)->isChecked());
        }
        for (QPushButton* b : { f.optionsButton(settings::Stage::Bsp), f.optionsButton(settings::Stage::Vis),
                 f.optionsButton(settings::Stage::Light), f.optionsButton(settings::Stage::Vlight) }) {
            const bool shouldBe = std::find_if(c.enabled.begin(), c.enabled.end(), [&](const char* n) {
                return b->objectName() == n;
            }) != c.enabled.end();
            EXPECT_EQ(b->isEnabled(), shouldBe) << c.name << ": " << b->objectName().toStdString();
        }
    }
}

// One window is taken through a chain of clicks, and each step builds on the state left by the one
// before, so the order cannot be changed freely.
TEST(StageModes, UserClicksFollowTheReactionTable)
{
    Rig rig;
    rig.seedPaths();
    auto& app = rig.start();
    auto& f = app.windows().mainWindow();
    // Both pauses start at 1, so that a cleared one can be told from a kept one.
    f.pauseBox(settings::Stage::Bsp)->setValue(1);
    f.pauseBox(settings::Stage::Vis)->setValue(1);
    f.modeButton(settings::Stage::Bsp, settings::StageMode::Custom)->click(); // BSP Custom keeps its pause
    EXPECT_EQ(f.pauseBox(settings::Stage::Bsp)->value(), 1);
    EXPECT_TRUE(f.optionsButton(settings::Stage::Bsp)->isEnabled());
    f.modeButton(settings::Stage::Vis, settings::StageMode::Custom)->click(); // VIS Custom clears its pause
    EXPECT_EQ(f.pauseBox(settings::Stage::Vis)->value(), 0);
    f.modeButton(settings::Stage::Vlight, settings::StageMode::Custom)
        ->click(); // VLIGHT Custom sets LIGHT None
    // LIGHT and VLIGHT push each other to None: choosing Custom in one switches the other off. The
    // pause box of the switched-off stage is disabled too.
    EXPECT_TRUE(f.modeButton(settings::Stage::Light, settings::StageMode::None)->isChecked());
    EXPECT_FALSE(f.pauseBox(settings::Stage::Light)->isEnabled());
    f.pauseBox(settings::Stage::Vlight)->setValue(1);
    f.modeButton(settings::Stage::Light, settings::StageMode::Custom)
        ->click(); // LIGHT Custom sets VLIGHT None, clearing its pause
    EXPECT_TRUE(f.modeButton(settings::Stage::Vlight, settings::StageMode::None)->isChecked());
    EXPECT_FALSE(f.optionsButton(settings::Stage::Vlight)->isEnabled());
    EXPECT_EQ(f.pauseBox(settings::Stage::Vlight)->value(), 0);
    EXPECT_TRUE(f.optionsButton(settings::Stage::Light)->isEnabled());

    // "*.bsp" sets BSP None and enables BSP Info; BSP Normal brings "*.map" back, BSP Info stays.
    f.fileType()->setCurrentIndex(0);
    // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so the test
    // sends the signal itself to set off the reaction.
    emit f.fileType()->activated(0);
    EXPECT_TRUE(f.modeButton(settings::Stage::Bsp, settings::StageMode::None)->isChecked());
    EXPECT_FALSE(f.pauseBox(settings::Stage::Bsp)->isEnabled());
    EXPECT_EQ(f.pauseBox(settings::Stage::Bsp)->value(), 0);
    EXPECT_TRUE(app.windows().frame().button(shell::ToolbarButton::BspInfo)->isEnabled());
    f.modeButton(settings::Stage::Bsp, settings::StageMode::Normal)->click();
    EXPECT_EQ(f.fileType()->currentText(), "*.map");
    // The combo box and the list have to agree, so the filter in use is checked as well as the
    // text shown.
    EXPECT_EQ(f.mapList()->pattern(), "*.map");
    EXPECT_TRUE(app.windows().frame().button(shell::ToolbarButton::BspInfo)->isEnabled());
    f.fileType()->setCurrentIndex(2);
    emit f.fileType()->activated(2);
    EXPECT_FALSE(app.windows().frame().button(shell::ToolbarButton::BspInfo)->isEnabled());
}

// Covers both ways out of a stage dialog. OK writes the section at once, without waiting for the
// exit, and Cancel reads it again from the store, where missing keys give their defaults.
TEST(StageDialogs, OkStoresAtOnceCancelReloadsAndFirstRunCancelGivesDefaults)
{
    Rig rig;
    auto& app = rig.start(); // first run: nothing loaded
    app.windows().pathsDialog().endButton->setVisible(false);
    auto& vis = app.windows().stage(Stage::Vis);
    EXPECT_EQ(vis.field("threadsValue")->text(), "0");
    app.openStageOptions(Stage::Vis);
    // The main window and the toolbar are locked while a stage dialog is open, and leaving it must
    // unlock them again.
    EXPECT_FALSE(app.windows().mainWindow().isEnabled());
    EXPECT_FALSE(app.windows().frame().toolbar()->isEnabled());
    // Escape has to work like Cancel. The field held 0 because nothing was loaded, and the reload
    // replaces it with the empty default.
    QTest::keyClick(&vis, Qt::Key_Escape);
    EXPECT_EQ(vis.field("threadsValue")->text(), "") << "the key's default";
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());

    auto& light = app.windows().stage(Stage::Light);
    EXPECT_EQ(light.field("samplesizeValue")->text(), "0");
    // The reload happens even though this dialog was not opened first: 0 becomes the default
    // 16x16.
    light.cancelButton()->click();
    EXPECT_EQ(light.field("samplesizeValue")->text(), "16x16");

    // Tick and Enter from a field: stored at once.
    app.openStageOptions(Stage::Light);
    light.box("threads")->click();
    light.field("threadsValue")->clear();
    light.field("threadsValue")->setFocus();
    QTest::keyClicks(light.field("threadsValue"), "123");
    EXPECT_EQ(light.field("threadsValue")->text(), "12") << "two characters at most";
    // Return is pressed inside the text field, and the dialog must still take it as OK.
    QTest::keyClick(light.field("threadsValue"), Qt::Key_Return);
    EXPECT_EQ(rig.stored("LIGHT", "Threads"), "1");
    EXPECT_EQ(rig.stored("LIGHT", "Threads#"), "12");
    EXPECT_FALSE(light.parentWidget()->isVisible());

    // Tick and Cancel: cleared again.
    app.openStageOptions(Stage::Light);
    light.box("border")->click();
    light.cancelButton()->click();
    // border was never stored, so the reload unticks it. threads was saved by the OK above and
    // therefore stays ticked.
    EXPECT_EQ(light.box("border")->value(), 0);
    EXPECT_EQ(light.box("threads")->value(), 1);

    // Ten characters are typed, and the field must stop at nine.
    QTest::keyClicks(light.field("samplesizeValue"), "x16x16x16x");
    EXPECT_EQ(light.field("samplesizeValue")->text().size(), 9);
}

// A stored tick must be shown even in a box the user cannot change, so that the setting in force
// is visible.
TEST(StageDialogs, StoredOnlytexturesShowsTickedAndGreyed)
{
    Rig rig;
    rig.seedPaths();
    EXPECT_TRUE(rig.store->saveSetting("BSP", "Onlytextures", "1").ok());
    auto& app = rig.start();
    auto* box = app.windows().stage(Stage::Bsp).box("onlytextures");
    EXPECT_EQ(box->value(), 1);
    EXPECT_FALSE(box->isEnabled());
    // The tooltip is compared letter for letter, so a change to its wording has to be made here as
    // well.
    EXPECT_EQ(app.windows().stage(Stage::Vis).box("fast")->toolTip(),
        "Only calculate a very loose visiblity list. It doesn't take much time to calculate but a lot more "
        "polygons will be drawn by the Q3 engine than necesary.");
    EXPECT_TRUE(app.windows().stage(Stage::Bsp).box("threads")->toolTip().isEmpty());
}

// Opened from the menu, the paths dialog offers Cancel in place of the end button, and OK is
// enabled at once because the stored paths already fill the fields.
TEST(ProgramSettings, MenuModeAndTheFailureOfOk)
{
    Rig rig;
    rig.seedPaths();
    auto& app = rig.start();
    ASSERT_TRUE(rig.mainShown());
    app.windows().mainWindow().action(shell::MenuAction::ProgramSettings)->trigger();
    auto& d = app.windows().pathsDialog();
    EXPECT_TRUE(d.cancelButton->isVisible());
    EXPECT_FALSE(d.endButton->isVisible());
    EXPECT_TRUE(d.okButton->isEnabled());
    EXPECT_EQ(d.gameFolder->text(), rig.game);
    EXPECT_FALSE(app.windows().mainWindow().isEnabled());

    // A game folder without baseq3/maps and no map selected: the message, the dialog stays.
    const QString other = rig.dir.filePath("other") + "/";
    // The folder itself exists but has no baseq3/maps below it, which is the condition that OK
    // refuses.
    QDir().mkpath(other);
    d.gameFolder->setText(other);
    d.okButton->click();
    ASSERT_EQ(rig.presenter.texts(),
        QStringList {
            "Please select a valid Quake3 game folder. Folder must contain a BASEQ3\\MAPS folder" });
    EXPECT_TRUE(rig.settingsDialogShown());
    // OK hands the paths to the model before the check and stores them after it, so a refusal
    // leaves the model and the file with different folders.
    EXPECT_EQ(app.model().paths().game, other) << "the new paths stand";
    EXPECT_EQ(rig.stored("MAIN", "Quake3path"), rig.game) << "but are not stored";

    // A cancelled folder chooser leaves the field and the button as they were.
    rig.chooser.folders.push_back(std::nullopt);
    d.chooseGameFolderButton->click();
    EXPECT_EQ(d.gameFolder->text(), other);

    d.cancelButton->click();
    EXPECT_FALSE(rig.settingsDialogShown());
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());
    EXPECT_TRUE(app.windows().frame().toolbar()->isEnabled());
}

// The counterpart of the refusal above: with a map selected, OK accepts a game folder without
// maps. The folder named here is not even created.
TEST(ProgramSettings, WithAMapSelectedOkStoresEvenWithoutMapsFolder)
{
    Rig rig;
    rig.seedPaths();
    rig.touch(rig.maps + "/dm1.map");
    auto& app = rig.start();
    // The selection is what makes the difference to the previous test, so it has to be made before
    // OK.
    app.windows().mainWindow().mapList()->setCurrentRow(0);
    app.openProgramSettings();
    const QString other = rig.dir.filePath("other") + "/";
    app.windows().pathsDialog().gameFolder->setText(other);
    app.windows().pathsDialog().okButton->click();
    EXPECT_TRUE(rig.presenter.shown.empty());
    EXPECT_EQ(rig.stored("MAIN", "Quake3path"), other);
    EXPECT_FALSE(rig.settingsDialogShown());
}

// Closing the frame must save as the toolbar's Exit does, VLIGHT included. The second half makes
// the write fail and expects a box naming the file, while the program still ends.
TEST(Exit, ClosingTheFrameSavesAllSevenAndAFailedWriteIsShownWithTheFile)
{
    Rig rig;
    rig.seedPaths();
    auto& app = rig.start();
    app.windows().mainWindow().action(shell::MenuAction::LogOutput)->setChecked(true);
    app.windows().frame().close();
    EXPECT_EQ(rig.ended, 1);
    EXPECT_EQ(rig.stored("MAIN", "Log"), "True");
    EXPECT_EQ(rig.stored("VLIGHT", "Samplesize#"), "16x16");

    // The store's folder turns into a plain file: the next exit cannot write.
    const QString file = rig.store->file();
    QFile::remove(file);
    QDir(rig.dir.path()).rename("Orvane.ini", "gone");
    // The new store is placed below "blocker", which is then created as a plain file. No folder of
    // that name can be made any more, so the write must fail.
    rig.store = std::make_unique<settings::Store>(rig.dir.filePath("blocker/Orvane.ini"));
    rig.touch(rig.dir.filePath("blocker"));
    // The start with true brings up no dialog for the missing path, which leaves the failed write
    // as the one source of a box.
    auto& again = rig.start(true);
    again.toolbarClicked(shell::ToolbarButton::Exit);
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    EXPECT_TRUE(rig.presenter.texts()[0].contains(rig.dir.filePath("blocker/Orvane.ini")))
        << rig.presenter.texts()[0].toStdString();
    // The rig counts across both starts, so 2 means that the failed save did not keep the second
    // one from ending.
    EXPECT_EQ(rig.ended, 2);
}
