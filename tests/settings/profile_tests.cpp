/*
 * Checks that a whole build setting can be taken from a model, kept under a name and put back. The
 * path is Model to BuildSetting through buildSettingOf, then through Profiles into the store's ini
 * file, and back into a model through apply. Results are compared either as settings or as the
 * script lines a model produces. Tests that need a file get one of their own, and a second Store
 * opened on it stands for a restart. Lists give the shipped profiles before the user's, so with
 * all four present mid(4) leaves the user's own.
 */
#include "FileBytes.h"
#include "settings/BuildSetting.h"
#include "settings/KeyTable.h"
#include "settings/Model.h"
#include "settings/Profiles.h"
#include "settings/SectionLoaders.h"
#include "settings/ShippedProfiles.h"
#include "settings/Store.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::settings;
using namespace tessark::testing;

namespace {

using Origin = Profile::Origin;

// Hands out a path instead of an open store, so that a test decides when a store opens and closes
// and can write the file by hand first. Nothing exists at the path until then.
class ProfileStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath("Orvane.ini"); }
    // Reads the file directly, past any Store. A file that cannot be opened also gives empty
    // bytes, so a test that compares two results must first check that one is not empty.
    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The lines the build script writes for the model, for a map "box.map" in /g/baseq3/maps.
QStringList scriptOf(const Model& model)
{
    // Modes and options come from the model. The compilers and the map are fixed here, so that the
    // expected lines are the same on every machine; none of these files has to exist.
    scripttext::BuildInputs in = model.buildInputs();
    in.q3mapPath = "/t/q3map2";
    in.bspcPath = "/t/mbspc";
    in.mapFolder = "/g/baseq3/maps";
    in.mapFile = "box.map";
    return scripttext::buildScript(in).lines;
}

// Keeps the order of the profiles, so comparing with a list of names checks their places too.
QStringList names(const std::vector<Profile>& profiles)
{
    QStringList out;
    for (const Profile& p : profiles)
        out << p.name;
    return out;
}

// Built with the model's own setters, so the setting is one that a model can really hold after its
// mode rules have run. Each call gives an equal value, and the tests compare against a new call.
BuildSetting aUserSetting()
{
    Model model;
    model.chooseMode(Stage::Bsp, StageMode::Custom);
    model.setMore(OptionSet::Bsp, "-meta -v");
    model.chooseMode(Stage::Vis, StageMode::None);
    model.setRunGame(1);
    return buildSettingOf(model);
}

} // namespace

TEST(ShippedProfiles, EachWritesTheGamePacksBuild)
{
    const QString map = "\"/g/baseq3/maps/box.map\"", bsp = "\"/g/baseq3/maps/box.bsp\"";
    struct Case {
        const char* name;
        QStringList lines;
    };
    // Lines are compared in full and in order, down to the blank that ends the bot line. The third
    // profile is Final with the bot line and one more pause after it; the last one is a single
    // line with no pause.
    const Case cases[] = {
        { .name = "Quick test",
            .lines
            = { "\"/t/q3map2\" -meta -samplesize 64 " + map, "\"/t/q3map2\" -vis -fast -saveprt " + bsp,
                "\"/t/q3map2\" -light -nogrid -fast " + bsp, "pause" } },
        { .name = "Final",
            .lines = { "\"/t/q3map2\" -meta " + map, "\"/t/q3map2\" -vis " + bsp,
                "\"/t/q3map2\" -light -patchshadows -fast -samples 2 -filter -bounce 8 " + bsp, "pause" } },
        { .name = "Final + bot file",
            .lines = { "\"/t/q3map2\" -meta " + map, "\"/t/q3map2\" -vis " + bsp,
                "\"/t/q3map2\" -light -patchshadows -fast -samples 2 -filter -bounce 8 " + bsp, "pause",
                "\"/t/mbspc\" -optimize -forcesidesvisible -bsp2aas " + bsp + " ", "pause" } },
        { .name = "Entities only", .lines = { "\"/t/q3map2\" -onlyents " + map } },
    };
    // Makes the table complete: a shipped profile added without a case here fails the test.
    ASSERT_EQ(shippedProfiles().size(), std::size(cases));
    for (const Case& c : cases) {
        const ShippedProfile* shipped = shippedProfile(c.name);
        ASSERT_NE(shipped, nullptr) << c.name;
        // Over a model the user has changed: the profile is the whole setting.
        Model model;
        // Changes that would show in the lines if apply left them alone: a vlight stage, which
        // also excludes light, a pause after bsp and an extra light option.
        model.chooseMode(Stage::Vlight, StageMode::Custom);
        model.setPause(Stage::Bsp, 1);
        model.setOptionBox(OptionSet::Light, 0, 1);
        model.setRunGame(1);
        apply(settingOf(*shipped), model);
        EXPECT_EQ(scriptOf(model), c.lines) << c.name;
    }
}

TEST(ShippedProfiles, OptionsTakeTheirStagesRows)
{
    // The dialogs then show the options ticked: rows where the stage has them.
    const BuildSetting quick = settingOf(*shippedProfile("Quick test"));
    // The table and the setting's options use the same set and row numbers, so a row found by key
    // in one is valid in the other. at() throws if the row is out of range.
    const auto ticked = [&quick](OptionSet set, const char* key) {
        const std::size_t row = scripttext::rowOfKey(tableOf(set), key);
        return quick.options[std::size_t(set)].rows.at(row).box == 1;
    };
    EXPECT_TRUE(ticked(OptionSet::Vis, "Fast"));
    EXPECT_TRUE(ticked(OptionSet::Vis, "Saveprt"));
    EXPECT_TRUE(ticked(OptionSet::Light, "Nogrid"));
    EXPECT_FALSE(ticked(OptionSet::Light, "Samplesize")); // BSP's -samplesize is no LIGHT row
    // Both of the profile's vis options found a row, so nothing is left over for the free text.
    EXPECT_EQ(quick.options[std::size_t(OptionSet::Vis)].more, "");
    // An option goes to a row if its stage has one and into the free text if not: of "-nogrid
    // -fast", LIGHT has a row for the first only. On the bot line below, -forcesidesvisible is
    // left over in the same way, while -bsp2aas becomes the mode.
    EXPECT_EQ(quick.options[std::size_t(OptionSet::Light)].more, "-fast");
    const BuildSetting bot = settingOf(*shippedProfile("Final + bot file"));
    EXPECT_EQ(bot.options[std::size_t(OptionSet::Bot)].more, "-forcesidesvisible");
    EXPECT_EQ(bot.botMode, BotMode::Bsp2aas);
}

TEST(ShippedProfiles, OfferedOnlyWhereTheCompilersListTheirOptions)
{
    // Only the flags are filled in. Arguments and descriptions stay empty, as these cases turn on
    // names alone.
    const auto list = [](std::initializer_list<const char*> flags) {
        std::vector<scripttext::CompilerOption> options;
        for (const char* f : flags)
            options.push_back({ .names = { f }, .argument = {}, .description = {} });
        return options;
    };
    const CompilerOptionLists modern { .bsp = list({ "-meta", "-samplesize", "-onlyents" }),
        .vis = list({ "-fast", "-saveprt" }),
        .light = list({ "-fast", "-nogrid", "-patchshadows", "-samples", "-filter", "-bounce" }),
        .bot = list({ "-forcesidesvisible", "-optimize", "-bsp2aas" }) };
    // With no bot options listed, only the profile that has a bot line drops out.
    CompilerOptionLists noBot = modern;
    noBot.bot.clear();
    // Three of the profiles use -meta and go together. Entities only needs just -onlyents, which
    // is still listed.
    CompilerOptionLists noMeta = modern;
    noMeta.bsp = list({ "-onlyents" });
    struct Case {
        const char* what;
        CompilerOptionLists compilers;
        QStringList offered;
    };
    const Case cases[] = {
        { "today's compilers", modern, { "Quick test", "Final", "Final + bot file", "Entities only" } },
        { "no bot compiler", noBot, { "Quick test", "Final", "Entities only" } },
        { "no -meta", noMeta, { "Entities only" } },
        { "the classic q3map, which lists nothing", {}, {} },
    };
    QTemporaryDir dir;
    Store store(dir.filePath("Orvane.ini"));
    for (const Case& c : cases)
        EXPECT_EQ(names(Profiles(store).offered(c.compilers)), c.offered) << c.what;
    // The user's own are the user's choice.
    ASSERT_TRUE(Profiles(store).saveAs("Mine", aUserSetting()).ok());
    // Saving under a shipped name makes that profile the user's, so it is offered even when the
    // compilers list nothing. It keeps its shipped place: Final comes before Mine although it was
    // saved later.
    ASSERT_TRUE(Profiles(store).saveAs("Final", aUserSetting()).ok());
    EXPECT_EQ(names(Profiles(store).offered({})), (QStringList { "Final", "Mine" }));
}

TEST(BuildSettings, ApplyingWhatAModelHoldsGivesItBack)
{
    Model from;
    from.chooseMode(Stage::Bsp, StageMode::Custom);
    from.chooseMode(Stage::Light, StageMode::None);
    from.clearMode(Stage::Vis, StageMode::Normal); // no button set
    // Light was set to None above because Vlight excludes it; the two stages could not both hold a
    // mode here.
    from.chooseMode(Stage::Vlight, StageMode::Custom);
    // The pauses come after the modes, since choosing a mode may clear the stage's pause.
    from.setPause(Stage::Bsp, 1);
    from.setPause(Stage::Vlight, 2);
    from.setOptionBox(OptionSet::Bsp, 3, 1);
    from.setOptionField(OptionSet::Vlight, 0, "4");
    from.setMore(OptionSet::Light, "-bounce 8");
    from.chooseBotMode(BotMode::Bsp2map);
    // Ticked after the bot mode is chosen, because choosing a mode clears the boxes that it does
    // not take.
    from.setOptionBox(OptionSet::Bot, scripttext::rowOfKey(scripttext::botOptions(), "Noliquids"), 1);
    from.setMore(OptionSet::Bot, "-capsule");
    from.setBasicAas(1);
    from.setRunGame(1);
    from.setBotFileInBuild(true);
    const BuildSetting setting = buildSettingOf(from);
    Model to;
    apply(setting, to);
    // Compares settings, not models, so it covers what a BuildSetting holds and says nothing of
    // the model's other values, such as paths.
    EXPECT_EQ(buildSettingOf(to), setting);
    // A later change is the current setting; the setting taken before stays as it was.
    to.setMore(OptionSet::Light, "-fast");
    // The setting is a value of its own. If it still referred to the model's data, this change
    // would reach it and the two would stay equal.
    EXPECT_NE(buildSettingOf(to), setting);
}

TEST(BuildSettings, TheBuildsBotLineIsTheBotFilesOnceSet)
{
    Model model;
    model.setBasicAas(1);
    model.setMore(OptionSet::Bot, "-forcesidesvisible");
    // Index 4 is the bot line. In the classic form the free text set above is left out, and it
    // appears only once the bot file's line is switched on.
    EXPECT_EQ(scriptOf(model).at(4), "\"/t/mbspc\" -bsp2aas \"/g/baseq3/maps/box.bsp\"") << "classic";
    model.setBotFileInBuild(true);
    EXPECT_EQ(scriptOf(model).at(4), "\"/t/mbspc\" -forcesidesvisible -bsp2aas \"/g/baseq3/maps/box.bsp\" ");
    // Its values are checked as the bot file's own script checks them.
    model.setOptionBox(OptionSet::Bot, scripttext::rowOfKey(scripttext::botOptions(), "Output"), 1);
    // A double quote inside the path would end the quoted argument early in the script. With the
    // bot file's line in the build, the check covers the bot options as well and hands back the
    // offending value unchanged.
    model.setOptionField(OptionSet::Bot, scripttext::rowOfKey(scripttext::botOptions(), "Output"), "/a\"b");
    const auto bad = scripttext::unsafeOptionValue(model.buildInputs());
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->value, "/a\"b");
}

TEST_F(ProfileStore, AStoreWithoutProfilesStaysByteForByte)
{
    // A store as the savers write it, profiles never used.
    Model model;
    {
        // The store lives only in this block, so it is closed before the bytes are read.
        Store store(file());
        for (Routine r : { Routine::Main, Routine::Bsp, Routine::Vis, Routine::Light, Routine::Vlight,
                 Routine::Misc, Routine::Bspc })
            EXPECT_TRUE(save(r, store, model).ok());
    }
    const QByteArray before = bytes();
    // Guards the comparisons below: bytes() is also empty for a file that cannot be read, and two
    // empty results would match.
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(before.contains("Profile")) << before.constData();
    // Build/BotFile belongs to the Misc routine, yet saving it while it is off must leave no
    // trace. The search is case-sensitive, so the classic key Minbuild does not match.
    EXPECT_FALSE(before.contains("Build")) << before.constData();
    Store store(file());
    // The four shipped profiles are listed although the file holds nothing about them.
    EXPECT_EQ(Profiles(store).list().size(), 4u);
    EXPECT_TRUE(Profiles(store).apply("Final", model).ok());
    EXPECT_EQ(bytes(), before) << "listing and applying write nothing";
    // A profile saved and deleted again leaves the file as it was.
    ASSERT_TRUE(Profiles(store).saveAs("Mine", aUserSetting()).ok());
    // Shows that the save did reach the file. Without this, the equality after the removal would
    // prove nothing.
    EXPECT_NE(bytes(), before);
    ASSERT_TRUE(Profiles(store).remove("Mine").ok());
    EXPECT_EQ(bytes(), before);
    // And the classic keys load back from it as before.
    Model again;
    for (Routine r : { Routine::Main, Routine::Misc, Routine::Bspc })
        EXPECT_TRUE(load(r, store, again).ok());
    // The key is absent from the file, so the Misc load leaves the option off.
    EXPECT_FALSE(again.botFileInBuild());
}

TEST_F(ProfileStore, UsersProfilesSurviveARestartAndKeepTheirOrder)
{
    {
        Store store(file());
        Profiles profiles(store);
        // The names are saved against their alphabetical order, so a list that is sorted instead
        // of kept in saving order is caught.
        ASSERT_TRUE(profiles.saveAs("B first", aUserSetting()).ok());
        // A shipped setting saved under a new name is an ordinary user profile, listed beside the
        // one it came from.
        ASSERT_TRUE(profiles.saveAs("A second", settingOf(*shippedProfile("Quick test"))).ok());
    }
    Store store(file());
    const std::vector<Profile> list = Profiles(store).list();
    EXPECT_EQ(names(list),
        (QStringList { "Quick test", "Final", "Final + bot file", "Entities only", "B first", "A second" }));
    const std::optional<Profile> mine = Profiles(store).find("B first");
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->origin, Origin::User);
    EXPECT_EQ(mine->setting, aUserSetting());
    Model model;
    ASSERT_TRUE(Profiles(store).apply("B first", model).ok());
    EXPECT_EQ(buildSettingOf(model), aUserSetting());
}

TEST_F(ProfileStore, NamesWithTheStoresOwnCharactersAreKeptAsTyped)
{
    Store store(file());
    // Characters that mean something in an ini file or in a QSettings key or value: slashes,
    // brackets, the equals sign, a leading @, quotes, commas, # and blanks at the ends. "Profile2"
    // has the form of the sections in which profiles are stored.
    const QStringList odd
        = { "a/b", "c\\d", "e]f", "g=h", "[x]", "@at", " blank ", "quo\"te", "ü ß", "#1", "Profile2", "x,y" };
    for (const QString& name : odd)
        ASSERT_TRUE(Profiles(store).saveAs(name, aUserSetting()).ok()) << name.toStdString();
    // A new store reads the file from disk here: names such as "e]f" and "[x]" must not leave a
    // line that breaks the ini format.
    EXPECT_FALSE(Store(file()).formatProblem().has_value());
    Store again(file());
    const std::vector<Profile> list = Profiles(again).list();
    EXPECT_EQ(names(list).mid(4), odd);
    for (const QString& name : odd)
        EXPECT_EQ(Profiles(again).find(name)->setting, aUserSetting()) << name.toStdString();
}

TEST_F(ProfileStore, NamesAMenuCannotShowAreRefusedWithAMessage)
{
    Store store(file());
    struct Case {
        QString name;
        const char* says;
    };
    // A name of blanks alone counts as no name, though blanks around a real name are kept, as the
    // test above shows. The message has to say which character is refused.
    const Case cases[] = {
        { "", "needs a name" },
        { "   ", "needs a name" },
        { "a;b", "\";\"" },
        { "two\nlines", "line break" },
        { "tab\there", "tab" },
    };
    for (const Case& c : cases) {
        const Status saved = Profiles(store).saveAs(c.name, aUserSetting());
        EXPECT_FALSE(saved.ok()) << c.name.toStdString();
        EXPECT_TRUE(saved.message().contains(c.says)) << saved.message().toStdString();
    }
    // The file did not exist before the loop, so each refusal has to come before the first write.
    EXPECT_FALSE(QFileInfo::exists(file())) << "nothing was written";
}

TEST_F(ProfileStore, RenameAndDeleteTheUsersOwn)
{
    Store store(file());
    Profiles profiles(store);
    ASSERT_TRUE(profiles.saveAs("Mine", aUserSetting()).ok());
    ASSERT_TRUE(profiles.saveAs("Other", aUserSetting()).ok());
    EXPECT_TRUE(profiles.rename("Mine", "Ours").ok());
    EXPECT_FALSE(profiles.find("Mine"));
    EXPECT_EQ(profiles.find("Ours")->setting, aUserSetting());
    // A rename changes the name only. Removing and saving again would have put it after Other.
    EXPECT_EQ(names(profiles.list()).mid(4), (QStringList { "Ours", "Other" })) << "in its place";
    struct Refusal {
        QString from, to;
        const char* says;
    };
    // A new name may match neither a user's profile nor a shipped one, and it must pass the same
    // character rule as a newly saved name. A shipped profile cannot be renamed, and the old name
    // has to exist.
    const Refusal refusals[] = {
        { "Ours", "Other", "already" },
        { "Ours", "Final", "already" },
        { "Final", "Mine", "shipped" },
        { "Nobody", "X", "no profile" },
        { "Ours", "a;b", "\";\"" },
    };
    // The cases share one store, so a rename that wrongly went through would also upset the cases
    // after it.
    for (const Refusal& r : refusals) {
        const Status renamed = profiles.rename(r.from, r.to);
        EXPECT_FALSE(renamed.ok()) << r.from.toStdString() << " to " << r.to.toStdString();
        EXPECT_TRUE(renamed.message().contains(r.says)) << renamed.message().toStdString();
    }
    EXPECT_TRUE(profiles.remove("Ours").ok());
    EXPECT_FALSE(Profiles(store).find("Ours"));
    // Removing a name that is already gone is an error, not a silent success, and so is applying
    // it.
    EXPECT_FALSE(profiles.remove("Ours").ok());
    Model model;
    EXPECT_FALSE(profiles.apply("Ours", model).ok());
}

TEST_F(ProfileStore, ShippedProfilesAreRestoredNotLost)
{
    Store store(file());
    Profiles profiles(store);
    // Taken from the shipped definition before the user's version is saved, as the value that
    // restoring must bring back.
    const BuildSetting shippedFinal = settingOf(*shippedProfile("Final"));
    ASSERT_TRUE(profiles.saveAs("Final", aUserSetting()).ok());
    // The shipped name now finds the user's setting. The origin tells that something shipped lies
    // beneath it and can be restored.
    EXPECT_EQ(profiles.find("Final")->origin, Origin::ShippedChanged);
    EXPECT_EQ(profiles.find("Final")->setting, aUserSetting());
    // A shipped profile is not in the file to begin with, so its removal has to be recorded there.
    // A new store on the same file must still leave it out.
    ASSERT_TRUE(profiles.remove("Quick test").ok());
    EXPECT_EQ(names(profiles.list()), (QStringList { "Final", "Final + bot file", "Entities only" }));
    // After a restart: still gone.
    Store restarted(file());
    EXPECT_EQ(names(Profiles(restarted).list()).size(), 3);

    ASSERT_TRUE(profiles.restoreShipped("Final").ok());
    EXPECT_EQ(profiles.find("Final")->origin, Origin::Shipped);
    EXPECT_EQ(profiles.find("Final")->setting, shippedFinal);
    // No shipped profile has this name, so there is nothing to restore and the call fails.
    EXPECT_FALSE(profiles.restoreShipped("Mine").ok());
    // Without a name it restores all of them. Quick test, removed above, comes back in its old
    // place at the front.
    const Status restored = profiles.restoreShipped();
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_EQ(
        names(profiles.list()), (QStringList { "Quick test", "Final", "Final + bot file", "Entities only" }));
}

TEST_F(ProfileStore, ProfilesGoIntoTheBackupWhenTheStoreIsDiscarded)
{
    Store store(file());
    ASSERT_TRUE(Profiles(store).saveAs("Mine", aUserSetting()).ok());
    EXPECT_TRUE(store.deleteSetting().ok());
    EXPECT_FALSE(Profiles(store).find("Mine"));
    // Asked for after the delete, when it names the backup just made. That file is itself a store
    // and can be opened as one.
    Store backup(store.backupFile());
    const std::optional<Profile> kept = Profiles(backup).find("Mine");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->setting, aUserSetting());
}

TEST_F(ProfileStore, AValueThatDoesNotConvertKeepsTheFirstRunsValue)
{
    // Written by hand to fix the stored form: a numbered section for each profile, its name under
    // Name, and each setting under its classic section and key joined by a dot.
    ASSERT_TRUE(writeFile(file().toStdString(),
        "[Profile1]\nName=Hand made\nBSP.Custom=maybe\nMISC.Runq3=1\nLIGHT.More=-fast\n"));
    Store store(file());
    const std::optional<Profile> p = Profiles(store).find("Hand made");
    ASSERT_TRUE(p.has_value());
    // "maybe" is passed over and BSP stays on Normal. The keys after it are still read, so one bad
    // value does not cost the rest of the profile.
    EXPECT_EQ(p->setting.modes[std::size_t(Stage::Bsp)], StageMode::Normal);
    EXPECT_EQ(p->setting.runGame, 1);
    EXPECT_EQ(p->setting.options[std::size_t(OptionSet::Light)].more, "-fast");
}
