// The map compiler's answer around a build and the program's end: a replaced compiler, a compiler
// that leaves a child behind, and the private folder the questions run in.
#include "BuildRig.h"
#include "FakeProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace tessark;
using namespace tessark::testing;

namespace {

bool running(const QByteArray& pid)
{
    QFile stat("/proc/" + pid + "/stat");
    // A zombie has ended: its parent's turn to reap it.
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

QByteArray childPid(const QString& file)
{
    if (!QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 5000))
        return {};
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

TEST(CompilerQuestion, AReplacedCompilerHoldsTheBuildUntilItHasAnsweredAndRunsItThen)
{
    Rig rig;
    rig.seedPaths();
    rig.touch(rig.maps + "/dm1.map");
    const QString q3map = rig.game + "q3map.exe";
    writeProgram(q3map, "printf 'Stages:\\n  -bsp  BSP\\n'\n");
    auto& app = rig.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.builds().probe().upToDate(q3map); }, 5000));

    // The new compiler answers once the test lets it.
    const QString go = rig.dir.filePath("go");
    writeProgram(q3map,
        "while [ ! -e '" + go.toLocal8Bit()
            + "' ]; do sleep 0.02; done\n"
              "printf 'Stages:\\n  -bsp  BSP\\n  -vlight  VLIGHT\\n'\n");
    app.windows().mainWindow().mapList()->setCurrentRow(0);
    app.toolbarClicked(shell::ToolbarButton::Build);
    EXPECT_FALSE(QFile::exists((rig.game + "tessark.bat"))) << "written inside the click";
    EXPECT_TRUE(app.builds().probe().asking(q3map));
    EXPECT_TRUE(rig.launcher.launches.empty());

    rig.touch(go);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists((rig.game + "tessark.bat")); }, 5000));
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(app.builds().probe().lastAnswer(q3map), "Stages:\n  -bsp  BSP\n  -vlight  VLIGHT\n");
    EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join('\n').toStdString();
}

TEST(CompilerQuestion, NothingOfTheQuestionsOutlivesTheProgramsEnd)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QDir folders(runtime.path());
    {
        Rig rig;
        rig.seedPaths();
        const QString answered = rig.dir.filePath("answered.pid"), hanging = rig.dir.filePath("hanging.pid");
        // q3map answers and leaves a child holding its output; bspc's child outlives a question that
        // never ends. Only q3map's first question leaves one: the stages' lists are asked next, and
        // each would write the file anew while the test reads it.
        writeProgram(rig.game + "q3map.exe",
            "if [ \"$*\" = -help ]; then sleep 600 & echo $! >'" + answered.toLocal8Bit()
                + "'; fi\nprintf 'Stages:\\n  -bsp  BSP\\n'\n");
        writeProgram(
            rig.game + "bspc.exe", "sleep 600 &\necho $! >'" + hanging.toLocal8Bit() + "'\nexec sleep 600\n");
        auto& app = rig.start();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return app.builds().probe().upToDate(rig.game + "q3map.exe"); }, 5000));
        const QByteArray first = childPid(answered);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !running(first); }, 5000))
            << "the child of a compiler that has answered runs on";

        app.builds().probe().ask({ rig.game + "bspc.exe", {} });
        const QByteArray second = childPid(hanging);
        ASSERT_FALSE(second.isEmpty());
        // The question's; the one where the builds report comes when a build's console asks.
        EXPECT_EQ(folders.entryList({ "vantrel-build-*" }, QDir::Dirs).size(), 0)
            << "a start that built nothing made the builds' socket";
        ASSERT_FALSE(rig.launcher.reportTo().isEmpty());
        EXPECT_EQ(folders.entryList({ "vantrel-*" }, QDir::Dirs).size(), 2);
        EXPECT_EQ(folders.entryList({ "vantrel-build-*" }, QDir::Dirs).size(), 1);

        // F12: the program ends at once, with no destructor run.
        app.windows().mainWindow().action(shell::MenuAction::Exit)->trigger();
        ASSERT_EQ(rig.ended, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !running(second); }, 5000))
            << "the child of a question under way outlived the program";
        const QStringList left = folders.entryList({ "vantrel-*" }, QDir::Dirs);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
