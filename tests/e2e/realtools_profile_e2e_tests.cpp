// Each shipped profile's script, as Vantrel writes it for the real q3map2 and mbspc, run through
// vantrel-console on the project's two-room map; the figures are printed for the record.
#include "RealTools.h"
#include "scripttext/ScriptText.h"
#include "settings/Profiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::settings;
using namespace tessark::testing;

namespace {

// Builds without any window: it asks the compilers for their help, turns a BuildSetting into a
// script through Model, and runs that with vantrel-console. The fields output and elapsedMs hold
// the latest build only, so read them before calling build() again.
class RealProfileBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        const RealCompilers tools = realCompilers();
        if (!tools.missing.empty())
            GTEST_SKIP() << tools.missing;
        q3map2 = QString::fromStdString(tools.q3map2);
        mbspc = QString::fromStdString(tools.mbspc);
        ASSERT_TRUE(temp.isValid());
        game = temp.filePath("game") + "/";
        ASSERT_TRUE(QDir().mkpath(game + "baseq3/maps"));
        writeTestTextures(game.toStdString());
        QFile map(game + "baseq3/maps/rooms.map");
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        // The file object closes at the end of SetUp, which flushes the map to disk before a test
        // body hands it to a compiler.
        map.write(QByteArray::fromStdString(testMapText(TestMap::TwoRooms)));
    }

    // Returns standard output alone; what the program says on standard error and its exit status
    // are not looked at. After a timeout the test is marked failed and whatever has arrived so far
    // is returned.
    QByteArray ask(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.setWorkingDirectory(temp.path());
        p.start(program, arguments);
        // Gives the program an end of input, so one that reads from it cannot hang until the
        // timeout.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        return p.readAllStandardOutput();
    }

    CompilerOptionLists optionLists()
    {
        using scripttext::HelpStage;
        // Each map stage has help of its own, so q3map2 is run three times with different
        // arguments, while mbspc is run once with none. The stage also goes to readOptionList with
        // the text it belongs to.
        const auto list = [this](HelpStage stage) {
            return scripttext::readOptionList(ask(q3map2, scripttext::helpArguments(stage)), stage);
        };
        return { .bsp = list(HelpStage::Bsp),
            .vis = list(HelpStage::Vis),
            .light = list(HelpStage::Light),
            .bot = scripttext::readOptionList(ask(mbspc, {}), HelpStage::Bot) };
    }

    // The script Vantrel writes for the setting, run to its end with no terminal (pauses do not
    // wait at the end of input).
    QStringList build(const BuildSetting& setting)
    {
        // A new model for each build, so no option of the profile built before can carry over.
        Model model;
        apply(setting, model);
        model.setPaths(
            { .game = game, .mapCompiler = q3map2, .botCompiler = mbspc, .gameProgram = {}, .gameData = {} },
            "baseq3");
        // The model supplies the settings and paths. The map's folder and name and what the
        // compiler says of itself are not taken from it and must be filled in before
        // buildScript().
        scripttext::BuildInputs in = model.buildInputs();
        in.mapFolder = game + "baseq3/maps";
        in.mapFile = "rooms.map";
        in.compiler = scripttext::readCompilerHelp(ask(q3map2, { "-help" }));
        const QStringList lines = scripttext::buildScript(in).lines;
        EXPECT_TRUE(scripttext::writeScriptFile(game + "tessark.bat", lines).ok());
        QProcess console;
        // The script is named without a folder below, so the console must start in the game folder
        // where it was just written.
        console.setWorkingDirectory(game);
        // Error output joins standard output, so the search for "Unknown option" covers both.
        console.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        console.start(VANTREL_CONSOLE, { "tessark.bat" });
        console.closeWriteChannel();
        EXPECT_TRUE(console.waitForFinished(300000));
        // Covers the whole script, from starting the console through the last line, so a bot file
        // adds to the figure. The limit above is five minutes.
        elapsedMs = timer.elapsed();
        output = console.readAll();
        return lines;
    }

    QString q3map2, mbspc, game;
    // Each test has its own fixture and so its own folder, which is deleted with everything built
    // in it when the fixture goes.
    QTemporaryDir temp;
    qint64 elapsedMs = 0;
    QByteArray output;
};

} // namespace

TEST_F(RealProfileBuild, TodaysCompilersAreOfferedEveryShippedProfile)
{
    // No test line has written this settings file, so the profiles offered can only be the ones
    // the program brings along.
    Store store(temp.filePath("Orvane.ini"));
    const std::vector<Profile> offered = Profiles(store).offered(optionLists());
    QStringList names;
    for (const Profile& p : offered)
        names << p.name;
    // The lists are compared whole, so a missing, extra or reordered profile fails.
    EXPECT_EQ(names, (QStringList { "Quick test", "Final", "Final + bot file", "Entities only" }));
}

TEST_F(RealProfileBuild, EachShippedProfileBuildsTheMapItsTableSays)
{
    const QString bsp = game + "baseq3/maps/rooms.bsp", aas = game + "baseq3/maps/rooms.aas";
    // The first-run setting is the baseline that the profiles are compared with below. Its surface
    // count is saved now because the later builds overwrite the same .bsp.
    build(firstRunSetting());
    const BspReport normal = bspReport(q3map2.toStdString(), bsp.toStdString());
    std::cout << "[figures] first run (Normal): " << normal.drawSurfaces << " draw surfaces, "
              << normal.lightmaps << " lightmaps, " << elapsedMs << " ms\n";
    // With a baseline of zero, no profile could have fewer surfaces, so the test stops here.
    ASSERT_GT(normal.drawSurfaces, 0) << normal.text;

    struct Case {
        const char* name;
        bool botFile;
    };
    // In this order: "Entities only" updates the .bsp the one before it left, lit and vised.
    const Case cases[] = {
        { "Quick test", false },
        { "Final", false },
        { "Final + bot file", true },
        { "Entities only", false },
    };
    Store store(temp.filePath("Orvane.ini"));
    for (const Case& c : cases) {
        // Without this, the .aas made by "Final + bot file" would still be there after "Entities
        // only", which expects none.
        QFile::remove(aas);
        const std::optional<Profile> profile = Profiles(store).find(c.name);
        ASSERT_TRUE(profile.has_value()) << c.name;
        const QStringList lines = build(profile->setting);
        const BspReport report = bspReport(q3map2.toStdString(), bsp.toStdString());
        std::cout << "[figures] " << c.name << ": " << report.drawSurfaces << " draw surfaces, "
                  << report.lightmaps << " lightmaps, " << elapsedMs << " ms\n[script] "
                  << lines.join(" | ").toStdString() << "\n";
        EXPECT_FALSE(output.contains("Unknown option")) << c.name << "\n" << output.constData();
        // -meta merges the surfaces Normal leaves apart.
        EXPECT_LT(report.drawSurfaces, normal.drawSurfaces) << c.name << "\n" << report.text;
        // For "Entities only" the lightmaps and visibility are those "Final + bot file" left in
        // the .bsp, so these checks also show that an entity update keeps them.
        EXPECT_GE(report.lightmaps, 1) << c.name << "\n" << report.text;
        EXPECT_GT(report.visibility, 0) << c.name << "\n" << report.text;
        // Checks both directions: the bot file must exist for the profile that asks for one and
        // must be absent for the others.
        EXPECT_EQ(QFileInfo::exists(aas), c.botFile) << c.name << "\n" << output.constData();
    }
}
