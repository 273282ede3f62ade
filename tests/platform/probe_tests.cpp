/*
 * Runs CompilerProbe against shell scripts that stand in for a compiler, checking what it answers,
 * how often it runs the program and what it leaves behind. Each script first appends its arguments
 * to asked.txt, so runs are counted from the outside rather than taken from the probe. ask()
 * returns at once and a signal tells of the end, so tests wait on a QSignalSpy after it; answer()
 * hands back the output directly, running the program itself when no current answer is held.
 */
#include "FakeProgram.h"
#include "platform/CompilerProbe.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessark::platform;
using tessark::testing::writeProgram;

namespace {

struct Probe : ::testing::Test {
    QTemporaryDir dir;
    QString compiler = dir.filePath("q3map2");
    QString asked = dir.filePath("asked.txt");

    // A compiler that notes each question and then runs `body`.
    void makeCompiler(const QByteArray& body)
    {
        // "$@" inside echo joins the arguments with spaces, so a question without arguments leaves
        // an empty line. Appending keeps earlier notes when the compiler is rewritten, which lets
        // a count run on across two builds.
        writeProgram(compiler, "echo \"$@\" >>\"" + asked.toLocal8Bit() + "\"\n" + body);
    }
    // Every question is the single argument "-help".
    int timesAsked()
    {
        QFile f(asked);
        // No file means that no script ever ran, which counts as zero.
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray notes = f.readAll();
        // The expected text is built from the number of lines: two lines must read
        // "-help\n-help\n", so a run with other arguments fails here instead of being counted.
        EXPECT_EQ(notes, QByteArray("-help\n").repeated(notes.count('\n')));
        return int(notes.count('\n'));
    }
};

TEST_F(Probe, AsksOncePerFileInTheBackgroundAndAgainWhenTheFileChanges)
{
    makeCompiler("printf 'Stages:\\n  -bsp  BSP\\n'\n");
    CompilerProbe probe;
    QSignalSpy answered(&probe, &CompilerProbe::answered);
    probe.ask(compiler);
    EXPECT_TRUE(probe.asking(compiler)); // returned before the compiler answered
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_EQ(probe.answer(compiler), "Stages:\n  -bsp  BSP\n");
    probe.ask(compiler);
    EXPECT_EQ(probe.answer(compiler), "Stages:\n  -bsp  BSP\n");
    // One run has to cover both ask() calls and both answers, since the file did not change
    // between them.
    EXPECT_EQ(timesAsked(), 1);

    // Replaced by another build: asked again when next needed, even without ask().
    makeCompiler("printf 'Stages:\\n  -bsp  BSP\\n  -vlight  VLIGHT\\n'\n");
    // The held answer is out of date now, so answer() must notice the new file and run it before
    // returning.
    EXPECT_EQ(probe.answer(compiler), "Stages:\n  -bsp  BSP\n  -vlight  VLIGHT\n");
    EXPECT_EQ(timesAsked(), 2);
}

TEST_F(Probe, AFailingHangingOrMissingCompilerAnswersNothing)
{
    const QString ended = dir.filePath("ended");
    struct Case {
        const char* name;
        QByteArray body; // empty: no compiler at all
        bool executable = true;
    };
    const Case cases[] = {
        { "fails", "printf 'Stages:\\n  -bsp  BSP\\n'\nexit 3\n" },
        { "crashes", "printf 'Stages:\\n  -bsp  BSP\\n'\nkill -SEGV $$\n" },
        // Ends after 30 s, saying so: the answer must not wait for that.
        { "never ends",
            "printf 'Stages:\\n  -bsp  BSP\\n'\nsleep 30 </dev/null >/dev/null 2>&1\necho >'"
                + ended.toLocal8Bit() + "'\n" },
        { "not executable", "printf 'Stages:\\n'\n", false },
        { "missing", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the "missing" case would still find the script of the case before it.
        QFile::remove(compiler);
        if (!c.body.isEmpty())
            makeCompiler(c.body);
        // setPermissions() replaces the whole set, so no execute bit is left.
        if (!c.executable)
            QFile(compiler).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        CompilerProbe probe(300);
        // Three of the scripts print a well-formed answer before they fail, crash or hang. That
        // output must be dropped: how the run ended decides, not what it printed.
        EXPECT_EQ(probe.answer(compiler), QByteArray());
        EXPECT_FALSE(QFile::exists(ended)) << "the limit ended the question, not the compiler";
        EXPECT_FALSE(probe.asking(compiler));
    }
}

TEST_F(Probe, KeepsEachQuestionApartAndRunsInAFolderOfItsOwn)
{
    // Like mbspc, the compiler writes a log into the folder it runs in.
    makeCompiler("pwd\necho log >bspc.log\n");
    const CompilerProbe::Question usage { compiler, {} };
    const CompilerProbe::Question bsp { compiler, { "-help", "bsp" } };
    QString folder;
    {
        CompilerProbe probe;
        QSignalSpy answered(&probe, &CompilerProbe::questionAnswered);
        QSignalSpy helpAnswered(&probe, &CompilerProbe::answered);
        probe.ask(usage);
        EXPECT_TRUE(probe.asking(usage));
        EXPECT_FALSE(probe.asking(bsp));
        // A bare path stands for the question "-help", so it is a third question beside no
        // arguments and "-help bsp", and is not pending either.
        EXPECT_FALSE(probe.asking(compiler));
        ASSERT_TRUE(answered.wait(5000));
        EXPECT_EQ(answered.at(0).at(0).value<CompilerProbe::Question>(), usage);
        EXPECT_TRUE(helpAnswered.isEmpty()); // "answered" is for "-help" alone

        folder = QString::fromLocal8Bit(probe.answer(usage)).trimmed();
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_NE(folder, QDir::currentPath());
        EXPECT_NE(folder, dir.path());
        EXPECT_TRUE(QFile::exists(folder + "/bspc.log"));
        // `bsp` was not asked before, so it runs here; the same `pwd` output shows that one probe
        // uses one folder for its questions.
        EXPECT_EQ(probe.answer(bsp), probe.answer(usage));
        EXPECT_EQ(probe.answer(compiler), probe.answer(usage));
        // No wait comes before this check, so answer() itself must have led to the signal, and the
        // `bsp` run must not have.
        EXPECT_EQ(helpAnswered.size(), 1);
    }
    EXPECT_FALSE(QFile::exists(folder)); // gone with the probe
    QFile f(asked);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The empty first line is `usage`, which has no arguments. The others follow in the order
    // answer() first needed them, and the repeated answer(usage) calls add no line.
    EXPECT_EQ(f.readAll(), "\n-help bsp\n-help\n"); // each asked once
}

} // namespace

TEST_F(Probe, AChildThatKeepsTheOutputOpenIsEndedWithItsCompiler)
{
    // The compiler answers and leaves a child holding its output; another compiler hangs with one.
    const QString child = dir.filePath("child.pid");
    for (const bool hangs : { false, true }) {
        SCOPED_TRACE(hangs ? "hangs" : "answers");
        QFile::remove(child);
        // The background sleep inherits the script's output, so that stays open for 30 s even
        // after the script has printed its answer and ended. A probe that waited for the output to
        // close would miss the 5 s wait below. `$!` is the process id of that sleep.
        makeCompiler("sleep 30 &\necho $! >\"" + child.toLocal8Bit() + "\"\n"
            + (hangs ? "sleep 30\n" : "printf 'Stages:\\n  -bsp  BSP\\n'\n"));
        CompilerProbe probe(500);
        QSignalSpy answered(&probe, &CompilerProbe::answered);
        probe.ask(compiler);
        ASSERT_TRUE(answered.wait(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(child); }, 2000));
        QFile f(child);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray pid = f.readAll().trimmed();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !QFileInfo::exists("/proc/" + pid + "/cmdline")
                    || QFile("/proc/" + pid + "/cmdline").size() == 0;
            },
            3000))
            << "the child " << pid.toStdString() << " outlived the question";
    }
}
