// `vantrel --print-script`, `--list-profiles` and `--build` as a shell runs them: the map found
// by name or path, and every refusal one line on standard error with a status that is not 0.
#include "BusName.h"
#include "FileBytes.h"
#include "QtPrivateBus.h"
#include "VantrelRun.h"
#include "settings/Store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace tessark;
using namespace tessark::testing;

namespace {

// Gives each test its own temporary folder holding a game tree and a settings store. The tests run
// the program through vantrel() and judge it by its exit status, its two output streams and the
// files it leaves behind.
class HeadlessCommandLine : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        seed();
    }
    // A game folder with dm1.map and the store naming it; again, it undoes what a case changed.
    void seed()
    {
        // The space in the name puts the script's quoting to the test. The closing slash lets file
        // names be appended directly.
        game = dir.filePath("game q3") + "/";
        maps = game + "baseq3/maps";
        // A fatal failure returns from seed() alone, but when SetUp() is the caller it still keeps
        // the test body from running.
        ASSERT_TRUE(QDir().mkpath(maps));
        writeBytes(maps + "/dm1.map", "{\n}\n");
        // Saving the three keys makes a removed store anew and overwrites a changed game folder or
        // version. Extra files that a case adds, such as a"b.map, stay.
        settings::Store store(storeFile());
        EXPECT_TRUE(store.saveSetting("MAIN", "Quake3path", game).ok());
        EXPECT_TRUE(store.saveSetting("MAIN", "Version", "1.4").ok());
        EXPECT_TRUE(
            store.saveSetting("MAIN", "Q3map.exe", game + "q3map.exe").ok()); // none: the classic lines
    }
    QString storeFile() const { return dir.filePath("Orvane.ini"); }
    // Passes no bus address; the test that needs a bus calls runVantrel itself.
    VantrelRun vantrel(const QStringList& arguments) { return runVantrel(arguments, dir.path(), game); }

    QTemporaryDir dir;
    QString game, maps;
};

TEST_F(HeadlessCommandLine, PrintsTheScriptOfAMapGivenByNameOrPathAndRunsNothing)
{
    const QString mapPath = maps + "/dm1.map";
    // The expected first line is the quoted compiler, then the quoted map, ended by CR LF.
    const QByteArray classicBsp
        = "\"" + (game + "q3map.exe").toUtf8() + "\" \"" + mapPath.toUtf8() + "\"\r\n";
    QByteArray first;
    // One map in four forms: bare name, name with extension, path relative to the game folder, and
    // full path.
    for (const QString& named :
        { QString("dm1"), QString("dm1.map"), QString("baseq3/maps/dm1.map"), mapPath }) {
        SCOPED_TRACE(named.toStdString());
        const VantrelRun printed = vantrel({ "--print-script", named });
        EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        EXPECT_EQ(printed.err, "");
        EXPECT_TRUE(printed.out.startsWith(classicBsp)) << printed.out.toStdString();
        // The first form's output becomes the reference, and the other three must equal it byte
        // for byte.
        if (first.isEmpty())
            first = printed.out;
        EXPECT_EQ(printed.out, first);
    }
    // Printing must leave neither of these files in the game folder.
    EXPECT_FALSE(QFile::exists(game + "tessark.bat"));
    EXPECT_FALSE(QFile::exists(game + "junk.txt"));
}

TEST_F(HeadlessCommandLine, AMapOutsideTheMapsFolderIsBuiltWhereItIs)
{
    const QString elsewhere = dir.filePath("work/arena.map");
    // Made first, because opening a file for writing does not create its folder.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("work")));
    writeBytes(elsewhere, "{\n}\n");
    const VantrelRun printed = vantrel({ "--print-script", elsewhere });
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.out.contains("\"" + elsewhere.toUtf8() + "\"")) << printed.out.toStdString();
    // The compiled file is expected beside its source: work/arena.map gives work/arena.bsp, not a
    // path under baseq3/maps.
    EXPECT_TRUE(printed.out.contains("\"" + dir.filePath("work/arena.bsp").toUtf8() + "\""));
}

TEST_F(HeadlessCommandLine, RefusesWithOneLineAndAStatus)
{
    // Each row may change the seeded state through `before`, then names the arguments, the exit
    // status and a fragment of the message. Status 1 is for a well-formed request that cannot be
    // met, such as a missing map; status 2 is for arguments that are wrong in themselves.
    const struct {
        const char* name;
        std::function<void(HeadlessCommandLine&)> before;
        QStringList arguments;
        int status;
        QByteArray said;
    } cases[] = {
        { "no store", [](HeadlessCommandLine& t) { QFile::remove(t.storeFile()); }, { "--build", "dm1" }, 1,
            "no settings to build with in " },
        { "a store naming no game folder",
            [](HeadlessCommandLine& t) {
                EXPECT_TRUE(settings::Store(t.storeFile()).saveSetting("MAIN", "Quake3path", "").ok());
            },
            { "--list-profiles" }, 1, "start Vantrel and choose the game folder" },
        { "a store of another version",
            [](HeadlessCommandLine& t) {
                // seed() saves 1.4, so this one key is what makes the case fail.
                EXPECT_TRUE(settings::Store(t.storeFile()).saveSetting("MAIN", "Version", "1.3").ok());
            },
            { "--print-script", "dm1" }, 1, "is of settings version 1.3" },
        { "no such map", {}, { "--build", "dm2" }, 1, "no map dm2 in the maps folder " },
        { "a folder for a map", {}, { "--print-script", ".." }, 1, "no map .. in the maps folder" },
        { "no such map file", {}, { "--build", "/nonexistent/dm1.map" }, 1,
            "no map file /nonexistent/dm1.map" },
        { "no such profile", {}, { "--print-script", "dm1", "--profile", "Fastest" }, 1,
            "There is no profile named \"Fastest\"." },
        { "a name no script line can carry",
            [](HeadlessCommandLine& t) { writeBytes(t.maps + "/a\"b.map", ""); },
            { "--print-script", "a\"b.map" }, 1, "Cannot write the script: the name " },
        { "no map given", {}, { "--build" }, 2, "Missing value after '--build'." },
        { "two things asked", {}, { "--build", "dm1", "--list-profiles" }, 2, "Give one of " },
        { "a map twice", {}, { "--build", "dm1", "--build", "dm2" }, 2, "--build is given more than once." },
        { "both stop options", {}, { "--build", "dm1", "--stop-on-error", "--no-stop-on-error" }, 2,
            "not both" },
        { "a stop option without a build", {}, { "--print-script", "dm1", "--stop-on-error" }, 2,
            "go with --build" },
        { "a profile for the list", {}, { "--list-profiles", "--profile", "Final" }, 2,
            "--profile goes with" },
        { "an argument too many", {}, { "--build", "dm1", "dm2" }, 2, "Unexpected argument 'dm2'." },
        { "an unknown option", {}, { "--build", "dm1", "--fast" }, 2, "Unknown option 'fast'." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous row's change, so that a removed store does not fail the rows after
        // it.
        seed();
        // Rows with {} hold an empty std::function, which tests false and must not be called.
        if (c.before)
            c.before(*this);
        const VantrelRun r = vantrel(c.arguments);
        EXPECT_EQ(r.exitCode, c.status);
        EXPECT_TRUE(r.err.startsWith("vantrel: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        // One newline in all, together with the check that the text ends in one, proves that the
        // message is a single line.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith('\n'));
        // Refusals go to standard error only, so a caller that captures the script gets nothing.
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(QFile::exists(game + "tessark.bat"));
    }
}

TEST_F(HeadlessCommandLine, RefusesAStoreBeingSaved)
{
    QLockFile saving(storeFile() + ".lock"); // as a running Vantrel's save holds it
    // A timeout of 0 tries once without waiting. The test process holds the lock and stays alive,
    // so the program cannot take it for a stale one.
    ASSERT_TRUE(saving.tryLock(0));
    const VantrelRun r = vantrel({ "--build", "dm1" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
        "vantrel: the settings file " + storeFile().toUtf8()
            + " is being saved by a running Vantrel; try again\n");
    EXPECT_FALSE(QFile::exists(game + "tessark.bat"));
    saving.unlock();
    // The same store works once the lock is released, which shows that the lock alone caused the
    // refusal.
    EXPECT_EQ(vantrel({ "--print-script", "dm1" }).exitCode, 0);
}

TEST_F(HeadlessCommandLine, SaysThatARunningVantrelsUnsavedChangesAreNotUsed)
{
    QtPrivateBus bus(QStringLiteral(TESSARK_BUS_CONFIG));
    const QString notUsed = "the window's unsaved changes";
    // The run with nobody on the private bus is the baseline: no warning, and the script to
    // compare with.
    const VantrelRun alone = runVantrel({ "--print-script", "dm1" }, dir.path(), game, bus.address());
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(alone.err, "");
    {
        QDBusConnection owner = QDBusConnection::connectToBus(bus.address(), "vantrel-owner");
        // Owning the service name is all it takes to look like a running Vantrel; no window is
        // involved.
        ASSERT_TRUE(owner.registerService(QString::fromLatin1(bus::kVantrelService)));
        const VantrelRun beside = runVantrel({ "--print-script", "dm1" }, dir.path(), game, bus.address());
        EXPECT_EQ(beside.exitCode, 0);
        // The warning must not change the script itself.
        EXPECT_EQ(beside.out, alone.out);
        EXPECT_EQ(beside.err,
            "vantrel: a Vantrel is running: this build uses the settings as last saved, not the "
            "window's unsaved changes\n");
    }
    // Runs after the block has destroyed `owner`: Qt closes a named connection only when its last
    // reference is gone.
    QDBusConnection::disconnectFromBus("vantrel-owner");
}

} // namespace
