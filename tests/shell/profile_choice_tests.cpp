// The "Profile" choice and menu: what a pick builds, the user's own kept across a start, the list
// following the compilers' answers, and a store of before left as it was.
#include "BuildRig.h"
#include "FakeProgram.h"
#include "ProfileStore.h"
#include "shell/ProfileCommands.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;
using shell::ProfileAction;

namespace {

// Answers as q3map2 does, with each shipped profile's options among its rows.
const QByteArray kModernQ3map = R"(case "$*" in
'-help') printf 'Usage: q3map2 [stage]\n\nStages:\n  -bsp   BSP\n  -vis   VIS\n  -light   LIGHT\n' ;;
'-help bsp') printf 'BSP Stage:\n  -bsp [options] <filename.map>  Switch that enters this stage\n  -meta   Combine triangles\n  -samplesize <N>   Lightmap sample size\n  -onlyents   Only update entities\n' ;;
'-help vis') printf 'VIS Stage:\n  -vis [options] <filename.map>  Switch that enters this stage\n  -fast   Fast vis\n  -saveprt   Keep the PRT file\n' ;;
'-help light') printf 'Light Stage:\n  -light [options] <filename.map>  Switch that enters this stage\n  -fast   Fast\n  -nogrid   No grid\n  -patchshadows   Patch shadows\n  -samples <N>   Samples\n  -filter   Filter\n  -bounce <N>   Bounces\n' ;;
esac
)";
// The same text comes for every question, unlike the q3map above, which has a page for each stage.
// Its `optimize` and `forcesidesvisible` are the two switches that "Final + bot file" puts into
// its bspc line.
const QByteArray kModernBspc
    = R"(printf 'Usage:   bspc [-<switch> [-<switch> ...]]\n\nSwitches:\n   bsp2aas     <[pakfilter/]filter.bsp>    = convert BSP to AAS\n   forcesidesvisible                       = force all sides to be visible\n   optimize                                = optimize\n'
)";

QStringList namesOf(const QComboBox* choice)
{
    QStringList out;
    for (int i = 0; i < choice->count(); ++i)
        out << choice->itemText(i);
    return out;
}

// `startWith()` comes first in a test, as it lays out the files and starts the application that
// the other methods reach through `app`.
struct ProfileRig : Rig {
    // `modern`: the compilers answer as today's; else the classic q3map, which lists nothing.
    void startWith(bool modern)
    {
        // Paths, map and compilers are all in place before the start, so the application finds
        // them as it would on a user's disk.
        seedPaths();
        touch(maps + "/dm1.map");
        if (modern) {
            writeProgram(game + "q3map.exe", kModernQ3map);
            writeProgram(game + "bspc.exe", kModernBspc);
        } else {
            // One line with no stages or options in it, and no bspc.exe is written.
            writeProgram(game + "q3map.exe", "echo q3map 1.0\n");
        }
        restart();
    }
    void restart()
    {
        // The old application is gone before the new one reads the store. Pointers and references
        // into its windows end here too, so a test has to fetch them again.
        app.reset();
        start();
        // The question goes out once the window is painted.
        app->builds().compilerPathKnown();
    }
    // Looked up at each call, so it stays right after a `restart()`.
    shell::ProfileControls& controls() { return *app->windows().mainWindow().profiles(); }
    // Five is "Current setting" and the four shipped profiles. With a profile of the user's in the
    // list as well the count would be six and this would be false.
    bool listsEveryShippedProfile() { return namesOf(controls().choice()).size() == 5; }
    void pick(const QString& name)
    {
        QComboBox* choice = controls().choice();
        const int index = choice->findText(name);
        // `findText()` gives -1 for a name that is not listed, and 0 is "Current setting", so a
        // profile is above 0. A failed ASSERT leaves only this method; the test itself goes on.
        ASSERT_GT(index, 0) << name.toStdString();
        choice->setCurrentIndex(index);
        // Qt sends `activated` for a user's pick but not for `setCurrentIndex()`, so the test
        // sends it itself.
        emit choice->activated(index);
    }
    QByteArray buildWithF5()
    {
        // With the last script removed, the bytes returned can only come from this build and not
        // from the case before.
        QFile::remove(game + "tessark.bat");
        app->windows().mainWindow().mapList()->setCurrentRow(0);
        app->windows().mainWindow().buildMenuItem(shell::BuildMenuItem::Build)->trigger();
        return bytesOf(game + "tessark.bat");
    }
};

} // namespace

// The cases share one rig, so each pick also has to clear what the one before it set: "Entities
// only" comes right after "Final + bot file" and must leave no vis, light, bspc or pause line
// behind.
TEST(ProfileChoice, EachShippedProfilePickedBuildsWithF5TheScriptItsTableSays)
{
    ProfileRig rig;
    rig.startWith(true);
    // The shipped profiles join the list once the compilers have answered, so a pick before that
    // would not find its name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.listsEveryShippedProfile(); }, 10000))
        << namesOf(rig.controls().choice()).join('|').toStdString();
    EXPECT_EQ(namesOf(rig.controls().choice()),
        (QStringList { "Current setting", "Quick test", "Final", "Final + bot file", "Entities only" }));
    const QByteArray q = "\"" + (rig.game + "q3map.exe").toLocal8Bit() + "\"";
    const QByteArray b = "\"" + (rig.game + "bspc.exe").toLocal8Bit() + "\"";
    const QByteArray map = "\"" + (rig.maps + "/dm1.map").toLocal8Bit() + "\"";
    const QByteArray bsp = "\"" + (rig.maps + "/dm1.bsp").toLocal8Bit() + "\"";
    struct Case {
        const char* name;
        QByteArray script;
    };
    // The scripts are compared whole, so the order of the options and each `pause` count. "Quick
    // test" pauses once, after light; "Final + bot file" pauses after light and again after bspc;
    // "Entities only" not at all.
    const Case cases[] = {
        { "Quick test",
            q + " -meta -samplesize 64 " + map + "\r\n" + q + " -vis -fast -saveprt " + bsp + "\r\n" + q
                + " -light -nogrid -fast " + bsp + "\r\npause\r\n" },
        { "Final",
            q + " -meta " + map + "\r\n" + q + " -vis " + bsp + "\r\n" + q
                + " -light -patchshadows -fast -samples 2 -filter -bounce 8 " + bsp + "\r\npause\r\n" },
        { "Final + bot file",
            q + " -meta " + map + "\r\n" + q + " -vis " + bsp + "\r\n" + q
                + " -light -patchshadows -fast -samples 2 -filter -bounce 8 " + bsp + "\r\npause\r\n" + b
                + " -optimize -forcesidesvisible -bsp2aas " + bsp + " \r\npause\r\n" },
        { "Entities only", q + " -onlyents " + map + "\r\n" },
    };
    for (const Case& c : cases) {
        rig.pick(c.name);
        EXPECT_EQ(rig.controls().choice()->currentText(), c.name);
        EXPECT_TRUE(rig.controls().profileEntry(c.name)->isChecked()) << c.name;
        EXPECT_EQ(QString(rig.buildWithF5()), QString(c.script)) << c.name;
    }
    // The windows show it: "Entities only" leaves VIS and LIGHT out.
    const auto& main = rig.app->windows().mainWindow();
    // The windows stand as the last case left them, so these checks hold only while "Entities
    // only" ends the table.
    EXPECT_TRUE(main.modeButton(settings::Stage::Bsp, settings::StageMode::Custom)->isChecked());
    EXPECT_TRUE(main.modeButton(settings::Stage::Vis, settings::StageMode::None)->isChecked());
    EXPECT_TRUE(main.optionsButton(settings::Stage::Bsp)->isEnabled());
    // A change of the user's is the current setting, none of the profiles.
    rig.app->windows().mainWindow().modeButton(settings::Stage::Vis, settings::StageMode::Normal)->click();
    EXPECT_EQ(rig.controls().choice()->currentText(), "Current setting");
    EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join('\n').toStdString();
}

TEST(ProfileChoice, AFirstRunKeepsNormalStagesWithTheReleaseBuildOneClickAway)
{
    ProfileRig rig;
    rig.startWith(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rig.controls().hint()->isVisibleTo(rig.app->windows().mainWindow().parentWidget()); },
        10000));
    EXPECT_EQ(rig.controls().choice()->currentText(), "Current setting");
    EXPECT_EQ(
        rig.controls().hint()->text(), "<a href=\"Final\">Final</a>: the editor's release build (-meta, …)");
    // The compiler does offer `-meta` here; a first run still builds without it until the user
    // picks a profile.
    const QByteArray normal = rig.buildWithF5();
    EXPECT_FALSE(normal.contains("-meta")) << normal.constData();
    // Sent by hand as a click on the link would send it. The argument is the link's href, which is
    // the profile's name.
    emit rig.controls().hint()->linkActivated("Final");
    EXPECT_EQ(rig.controls().choice()->currentText(), "Final");
    EXPECT_FALSE(rig.controls().hint()->isVisibleTo(rig.app->windows().mainWindow().parentWidget()));
    EXPECT_TRUE(rig.buildWithF5().contains(" -meta "));
}

TEST(ProfileChoice, TheClassicCompilerIsOfferedNoneAndNoHint)
{
    ProfileRig rig;
    rig.startWith(false);
    // The list does not change for this compiler, so there is nothing in it to wait for. Without
    // waiting for the answer itself, the checks below would pass before the compiler had said
    // anything.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rig.app->builds().probe().upToDate(rig.game + "q3map.exe"); }, 10000));
    // Lets whatever the answer has queued run before the list is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(namesOf(rig.controls().choice()), QStringList { "Current setting" });
    EXPECT_TRUE(rig.controls().hint()->isHidden());
    // No profile stands above the commands: the menu either begins with "save as" or its first
    // entry is hidden.
    EXPECT_TRUE(rig.controls().menu()->actions().first() == rig.controls().action(ProfileAction::SaveAs)
        || !rig.controls().menu()->actions().first()->isVisible());
}

// The classic compiler brings no shipped profiles, so the list holds "Current setting" and the
// user's own and can be compared whole.
TEST(ProfileChoice, AUserProfileIsSavedAtOnceRenamedDeletedAndSurvivesARestart)
{
    ProfileRig rig;
    rig.startWith(false);
    auto* main = &rig.app->windows().mainWindow();
    main->modeButton(settings::Stage::Vis, settings::StageMode::None)->click();
    main->pauseBox(settings::Stage::Bsp)->click();
    // The answer that the name dialog will give; it has to be set before the action that asks for
    // it.
    rig.chooser.names = { QString("Mine") };
    rig.controls().action(ProfileAction::SaveAs)->trigger();
    EXPECT_EQ(rig.controls().choice()->currentText(), "Mine");
    EXPECT_TRUE(rig.controls().action(ProfileAction::Rename)->isEnabled());
    // Saved before any exit.
    EXPECT_TRUE(settings::Profiles(*rig.store).find("Mine").has_value());
    // The store's file with "Mine" in it. Each refused name and the cancelled rename below must
    // leave exactly these bytes.
    const QByteArray saved = bytesOf(rig.dir.filePath("Orvane.ini"));

    // A refused name is told with the store's own reason, and nothing is written.
    struct Refused {
        QString name;
        const char* reason; // the start of the box's text
    };
    const Refused refused[] = {
        { "   ", "A profile needs a name." },
        { QString("a") + QLatin1Char(profiles::kMenuSeparator) + "b", "A profile's name cannot hold" },
        { "line\nbreak", "A profile's name is one line of a menu" },
    };
    for (const Refused& r : refused) {
        // Emptied for each name, so that the one box counted below is this name's.
        rig.presenter.shown.clear();
        rig.chooser.names = { r.name };
        rig.controls().action(ProfileAction::SaveAs)->trigger();
        ASSERT_EQ(rig.presenter.shown.size(), 1u) << r.reason;
        EXPECT_TRUE(rig.presenter.shown[0].text.startsWith(r.reason))
            << rig.presenter.shown[0].text.toStdString();
        EXPECT_EQ(bytesOf(rig.dir.filePath("Orvane.ini")), saved) << r.reason;
    }
    // A cancelled dialog does nothing.
    rig.presenter.shown.clear();
    // No value is a dialog that was cancelled, which differs from a name of blanks: that one is
    // refused with a box.
    rig.chooser.names = { std::nullopt };
    rig.controls().action(ProfileAction::Rename)->trigger();
    EXPECT_EQ(bytesOf(rig.dir.filePath("Orvane.ini")), saved);

    // The next start lists it, and picking it gives its setting back over another.
    rig.restart();
    // The restart ended the window that `main` pointed to.
    main = &rig.app->windows().mainWindow();
    EXPECT_EQ(namesOf(rig.controls().choice()), (QStringList { "Current setting", "Mine" }));
    EXPECT_EQ(rig.controls().choice()->currentText(), "Current setting"); // the exit saved no VIS None
    rig.pick("Mine");
    EXPECT_TRUE(main->modeButton(settings::Stage::Vis, settings::StageMode::None)->isChecked());
    // The one click before the save had taken the box to 1; the new start did not bring that back,
    // the pick does.
    EXPECT_EQ(main->pauseBox(settings::Stage::Bsp)->value(), 1);

    rig.chooser.names = { QString("Ours") };
    rig.controls().action(ProfileAction::Rename)->trigger();
    EXPECT_EQ(namesOf(rig.controls().choice()), (QStringList { "Current setting", "Ours" }));
    EXPECT_EQ(rig.controls().choice()->currentText(), "Ours");
    rig.controls().action(ProfileAction::Delete)->trigger();
    EXPECT_EQ(namesOf(rig.controls().choice()), QStringList { "Current setting" });
    EXPECT_FALSE(settings::Profiles(*rig.store).find("Ours").has_value());
    // Nothing has been told since the boxes were last emptied, so the cancel, the rename and the
    // delete all went without one.
    EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join('\n').toStdString();
}

TEST(ProfileChoice, AShippedProfileSavedOverIsRestored)
{
    ProfileRig rig;
    rig.startWith(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.listsEveryShippedProfile(); }, 10000));
    rig.pick("Final");
    // This takes the choice off "Final", and saving under that same name then lays the changed
    // setting over the shipped one.
    rig.app->windows().mainWindow().modeButton(settings::Stage::Vis, settings::StageMode::None)->click();
    rig.chooser.names = { QString("Final") };
    rig.controls().action(ProfileAction::SaveAs)->trigger();
    EXPECT_EQ(
        settings::Profiles(*rig.store).find("Final")->origin, settings::Profile::Origin::ShippedChanged);
    EXPECT_FALSE(rig.controls().action(ProfileAction::Rename)->isEnabled()); // a shipped one keeps its name
    rig.controls().action(ProfileAction::RestoreShipped)->trigger();
    EXPECT_EQ(settings::Profiles(*rig.store).find("Final")->origin, settings::Profile::Origin::Shipped);
    // Restoring changes the stored profile, not the windows: VIS is still None there, which is no
    // longer what "Final" says, so the choice falls back.
    EXPECT_EQ(rig.controls().choice()->currentText(), "Current setting");
    rig.pick("Final");
    // The profile saved over had VIS on None and would write no such line, so this shows the
    // shipped setting is back.
    EXPECT_TRUE(rig.buildWithF5().contains(" -vis "));
}

TEST(ProfileChoice, AStoreOfBeforeLoadsAndSavesByteForByte)
{
    ProfileRig rig;
    const QString file = rig.dir.filePath("Orvane.ini");
    rig.startWith(false);
    rig.app->exitFromMenu(); // a whole store of the classic keys, as an exit writes it
    const QByteArray before = bytesOf(file);
    // Guards the comparisons below, which would also hold between two empty files.
    ASSERT_TRUE(before.contains("[MAIN]"));

    // With today's compilers every profile is listed; the store stays as it was, through the
    // listing and through the exit's save.
    writeProgram(rig.game + "q3map.exe", kModernQ3map);
    // The compilers are exchanged between two runs, so the next start meets a store written when
    // no profile was on offer.
    writeProgram(rig.game + "bspc.exe", kModernBspc);
    rig.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.listsEveryShippedProfile(); }, 10000));
    // Compared twice, as two things could write to the store: filling the list, seen here, and the
    // save at the exit, seen below.
    EXPECT_EQ(bytesOf(file), before);
    rig.app->exitFromMenu();
    EXPECT_EQ(bytesOf(file), before);
}
