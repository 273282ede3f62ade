// "More options", "All Options..." and "Stop at a Failing Stage" through the real widgets.
#include "BuildRig.h"
#include "FakeProgram.h"

#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;
using shell::Stage;

// One rig lives through the whole test and each step leans on the one before: the words stored by
// Enter are those that Cancel brings back, that the build writes and that the second start loads.
// Moving a step changes what the later checks see.
TEST(MoreOptions, StoredWithItsDialogWrittenIntoItsLineAndKeptOverARestart)
{
    BuildRig rig;
    auto& f = rig.app.windows().mainWindow();
    rig.selectMap(0);
    f.modeButton(settings::Stage::Bsp, settings::StageMode::Custom)->click();
    auto& bsp = rig.app.windows().stage(Stage::Bsp);
    rig.app.openStageOptions(Stage::Bsp);
    bsp.moreOptions()->setText("-meta -patchmeta");
    QTest::keyClick(bsp.moreOptions(), Qt::Key_Return); // Enter in the field is "&Ok"
    EXPECT_EQ(rig.stored("BSP", "More"), "-meta -patchmeta");
    rig.app.openStageOptions(Stage::Bsp);
    bsp.moreOptions()->setText("-leaktest");
    bsp.cancelButton()->click();
    EXPECT_EQ(bsp.moreOptions()->text(), "-meta -patchmeta") << "Cancel reloads the stored words";

    // The entry is a toggle that starts off. This trigger turns it on, so the build's launch
    // carries `Stop`; the same trigger after the restart turns it off again and gives `GoOn`.
    f.action(shell::MenuAction::StopOnError)->trigger();
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    ASSERT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    const QByteArray q3map = "\"" + (rig.game + "q3map.exe").toLocal8Bit() + "\"";
    // The words stand between the quoted program and the quoted map, as typed and without quotes
    // of their own. Only the start is compared, as the other stages' lines follow.
    EXPECT_TRUE(bytesOf(rig.script())
                    .startsWith(q3map + " -meta -patchmeta \"" + rig.maps.toLocal8Bit() + "/dm1.map\"\r\n"))
        << bytesOf(rig.script()).toStdString();
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0].onFailure, platform::Launcher::OnFailure::Stop);

    // A text the line cannot carry stops the build before anything is written.
    QFile::remove(rig.script());
    // The dialog stays open and "&Ok" is not pressed: the build goes by the text in the field, so
    // the box quotes "-meta >x" and not the stored "-meta -patchmeta".
    rig.app.openStageOptions(Stage::Bsp);
    bsp.moreOptions()->setText("-meta >x");
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    EXPECT_TRUE(rig.presenter.texts()[0].contains("the BSP option \"More options\""))
        << rig.presenter.texts()[0].toStdString();
    EXPECT_TRUE(rig.presenter.texts()[0].contains("\"-meta >x\""));
    // This tells something only because the first build's script was removed above.
    EXPECT_FALSE(QFile::exists(rig.script()));
    // Cancel drops the refused text, which is why the second start still finds "-meta -patchmeta".
    bsp.cancelButton()->click();

    // The bot file's words go before its mode, and are stored with the dialog's Build.
    f.botOptions()->click();
    auto& bot = *rig.app.windows().botFileDialog();
    bot.bspList->setCurrentRow(0);
    bot.moreOptions->setText("-forcesidesvisible");
    bot.buildButton->click();
    const QByteArray bspc = "\"" + (rig.game + "bspc.exe").toLocal8Bit() + "\"";
    // The whole file is compared here, down to the space before the line's end.
    EXPECT_EQ(bytesOf(rig.game + "bspc.bat"),
        bspc + " -forcesidesvisible -bsp2aas \"" + rig.maps.toLocal8Bit() + "/dm1.bsp\" \r\n");
    EXPECT_EQ(rig.launcher.launches.back().onFailure, platform::Launcher::OnFailure::Stop);
    bot.closeButton->click();
    EXPECT_EQ(rig.stored("BSPC", "More"), "-forcesidesvisible");

    rig.app.unloadMainWindow();
    EXPECT_EQ(rig.stored("MAIN", "StopOnError"), "True");
    // The application is a new one from here on. `f`, `bsp` and `bot` belong to the first run's
    // windows, so what follows goes through `again`.
    auto& again = rig.Rig::start();
    EXPECT_TRUE(again.windows().mainWindow().action(shell::MenuAction::StopOnError)->isChecked());
    EXPECT_TRUE(again.windows().mainWindow().action(shell::MenuAction::StopOnError)->isEnabled())
        << "unlike \"&Connect\", the user sets it";
    EXPECT_EQ(again.windows().stage(Stage::Bsp).moreOptions()->text(), "-meta -patchmeta");
    again.windows().mainWindow().action(shell::MenuAction::StopOnError)->trigger();
    again.windows().mainWindow().mapList()->setCurrentRow(0);
    // The launcher is the rig's, not the application's, so the new launch is told by the count
    // growing by one and not by a fixed number.
    const std::size_t launched = rig.launcher.launches.size();
    again.toolbarClicked(shell::ToolbarButton::Build);
    ASSERT_EQ(rig.launcher.launches.size(), launched + 1);
    EXPECT_EQ(rig.launcher.launches.back().onFailure, platform::Launcher::OnFailure::GoOn);
}

TEST(MoreOptions, AllOptionsListsWhatTheStagesCompilerOffersAndGoesWithItsDialog)
{
    BuildRig rig;
    const auto tool = [&](const char* name, const QByteArray& text) { writeProgram(rig.game + name, text); };
    // Rows are printed for exactly "-help vis"; another question gets an empty answer and still
    // exit code 0. The doubled backslashes reach the shell as `\n` for printf to turn into line
    // ends, while the single one before `exit` is a real line end in the script.
    tool("q3map.exe",
        "[ \"$*\" = '-help vis' ] && printf 'VIS Stage:\\n  -merge                    Faster but still okay "
        "vis "
        "calculation\\n'\nexit 0\n");
    // This one prints its list whatever it is asked. It names the switch without a dash, yet the
    // window's row is looked up as "-optimize".
    tool("bspc.exe",
        "printf 'Switches:\\n   optimize                                = enable optimization\\n'\n");
    auto& app = rig.app;
    app.windows().mainWindow().modeButton(settings::Stage::Vis, settings::StageMode::Custom)->click();
    app.openStageOptions(Stage::Vis);
    auto& vis = app.windows().stage(Stage::Vis);
    vis.allOptionsButton()->click();
    // A QPointer turns null when its window is deleted, which is how the test sees the window go
    // below. A plain pointer would dangle there.
    QPointer<dialogs::CompilerOptionsDialog> window = app.compilerOptions(Stage::Vis);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "VIS Options of q3map.exe");
    // The answer comes from another process, so the row appears only after events have run. The
    // 5000 ms are a limit, not a fixed wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->row("-merge") != nullptr; }, 5000));
    window->row("-merge")->setCheckState(dialogs::CompilerOptionsDialog::NameColumn, Qt::Checked);
    EXPECT_EQ(vis.moreOptions()->text(), "-merge");
    vis.allOptionsButton()->click();
    EXPECT_EQ(app.compilerOptions(Stage::Vis), window.data()) << "one window per dialog";
    vis.cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 1000)) << "it goes with its dialog";
    EXPECT_EQ(vis.moreOptions()->text(), "") << "Cancel: nothing was stored";

    app.windows().mainWindow().botOptions()->click();
    auto& bot = *app.windows().botFileDialog();
    bot.allOptionsButton->click();
    // The bot-file dialog is none of the stages, so its window is asked for with no stage.
    window = app.compilerOptions(std::nullopt);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->row("-optimize") != nullptr; }, 5000));
    window->row("-optimize")->setCheckState(dialogs::CompilerOptionsDialog::NameColumn, Qt::Checked);
    EXPECT_EQ(bot.moreOptions->text(), "-optimize");
    bot.closeButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 1000));
}

// The fake compiler holds its answer until a file exists, so the test decides the order: question
// out, Build clicked, click returned, answer given, script written.
TEST(CompilerQuestion, ABuildAskedWhileTheCompilerAnswersRunsOnTheAnswerWithoutWaitingInTheClick)
{
    BuildRig rig;
    // The compiler answers when the test lets it, after the click.
    const QString answer = rig.dir.filePath("answer");
    writeProgram(rig.game + "q3map.exe",
        waitForFile(answer)
            + "printf 'Common Options:\\n  -fs_basepath <path>  base\\n\\nStages:\\n  -bsp  BSP\\n'\n");
    rig.app.builds().compilerPathKnown();
    rig.selectMap(0);
    rig.app.toolbarClicked(shell::ToolbarButton::Build); // how long it takes is bench/waits_bench's
    // The answer's file does not exist yet, so a question still open here shows that the click
    // returned without it, however fast the machine is.
    EXPECT_TRUE(rig.app.builds().probe().asking(rig.game + "q3map.exe"))
        << "the click waited for the compiler";
    EXPECT_FALSE(QFile::exists(rig.script()));
    writeBytes(answer, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(rig.script()); }, 5000));
    EXPECT_TRUE(bytesOf(rig.script()).contains("-fs_basepath")) << "written from the compiler's answer";
    // The build that was put off runs once, not once for the click and again for the answer.
    EXPECT_EQ(rig.launcher.launches.size(), 1u);
}
