// The store's load rules as rules of the model, with no window and no GUI application.
#include "scripttext/ScriptText.h"
#include "settings/KeyTable.h"
#include "settings/Model.h"
#include "settings/SectionLoaders.h"
#include "settings/Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::settings;

namespace {

// Each test gets a fresh temporary folder and a store on a file in it that nothing has written
// yet, so a key the test does not save reads as absent. `dir` must stay declared before `store`:
// members are built in that order and the store's path comes from it, and on teardown the folder
// goes last.
class ModelRules : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Store store { dir.filePath("Orvane.ini") };

    static std::size_t row(const scripttext::OptionTable& table, const char* key)
    {
        return scripttext::rowOfKey(table, key);
    }
};

} // namespace

TEST_F(ModelRules, TheTestRunsWithoutAGuiApplication)
{
    // instance() is typed as QCoreApplication whatever was created. The meta object is virtual and
    // names the class really built, so a QGuiApplication or QApplication would fail here.
    EXPECT_EQ(QCoreApplication::instance()->metaObject()->className(), std::string("QCoreApplication"));
}

TEST_F(ModelRules, AStageLoadedInModeNoneClearsItsPauseAndTheMiscLoadTicksItAgain)
{
    EXPECT_TRUE(store.saveSetting("LIGHT", "None", "True").ok());
    // Normal is stored as False on purpose. Its key is read after None, and a True there would
    // replace the None mode.
    EXPECT_TRUE(store.saveSetting("LIGHT", "Normal", "False").ok());
    EXPECT_TRUE(store.saveSetting("MISC", "LIGHTPause", "1").ok());
    Model model;
    // The pause starts ticked, so the 0 expected after the Main load can only come from choosing
    // None.
    ASSERT_EQ(model.pause(Stage::Light), 1);
    ASSERT_TRUE(load(Routine::Main, store, model).ok());
    EXPECT_EQ(model.mode(Stage::Light), StageMode::None);
    EXPECT_EQ(model.pause(Stage::Light), 0) << "the mode's rule ran as for a click";
    // Misc has to load after Main. The other way round, the mode's rule would clear the pause that
    // LIGHTPause=1 had just set.
    ASSERT_TRUE(load(Routine::Misc, store, model).ok());
    EXPECT_EQ(model.pause(Stage::Light), 1);
}

TEST_F(ModelRules, ModesExcludeEachOtherAndAllFalseLeavesNone)
{
    // Both keys are True. They are read as None, Normal, Custom, and each True chooses its mode,
    // so Normal replaces None.
    EXPECT_TRUE(store.saveSetting("BSP", "None", "True").ok());
    EXPECT_TRUE(store.saveSetting("BSP", "Normal", "True").ok());
    // All three are stored, since an absent key would be read as its default instead. With no True
    // among them, no mode is left set.
    for (const char* key : { "None", "Normal", "Custom" })
        EXPECT_TRUE(store.saveSetting("VIS", key, "False").ok());
    EXPECT_TRUE(store.saveSetting("VLIGHT", "None", "False").ok());
    EXPECT_TRUE(store.saveSetting("VLIGHT", "Custom", "True").ok());
    Model model;
    ASSERT_TRUE(load(Routine::Main, store, model).ok());
    EXPECT_EQ(model.mode(Stage::Bsp), StageMode::Normal) << "the last True wins";
    EXPECT_EQ(model.mode(Stage::Vis), StageMode::Unset);
    EXPECT_EQ(model.mode(Stage::Vlight), StageMode::Custom);
    EXPECT_EQ(model.mode(Stage::Light), StageMode::None) << "VLIGHT excludes LIGHT";
    // The inputs are a copy made from the model. The map is not part of what the model loaded, so
    // the lambda fills it in before the script is built.
    const scripttext::BuildScript script = scripttext::buildScript([&] {
        auto in = model.buildInputs();
        in.mapFolder = "/q3/baseq3/maps";
        in.mapFile = "dm1.map";
        return in;
    }());
    EXPECT_TRUE(script.visLine.isEmpty()) << "a stage with no mode writes no line";
    EXPECT_FALSE(script.vlightLine.isEmpty());
}

TEST_F(ModelRules, KeyDefaultsDifferFromTheInitialValues)
{
    Model model;
    const std::size_t threads = row(scripttext::bspOptions(), "Threads");
    const std::size_t samplesize = row(scripttext::lightOptions(), "Samplesize");
    EXPECT_EQ(model.options(OptionSet::Bsp).rows[threads].field, "0");
    EXPECT_EQ(model.options(OptionSet::Light).rows[samplesize].field, "0");
    // The store is empty, yet this load changes the model: absent keys take the key table's
    // defaults, which replace the "0" that a new model holds in both fields.
    ASSERT_TRUE(load(Routine::Bsp, store, model).ok());
    ASSERT_TRUE(load(Routine::Light, store, model).ok());
    EXPECT_EQ(model.options(OptionSet::Bsp).rows[threads].field, "");
    EXPECT_EQ(model.options(OptionSet::Light).rows[samplesize].field, "16x16");
}

TEST_F(ModelRules, ALoadStopsAtTheFirstValueItCannotConvert)
{
    // The Main load reads Mintotray, Minbuild, Log in that order. The bad value in the middle
    // therefore shows both sides: the key before it is applied, the key after it is not reached.
    EXPECT_TRUE(store.saveSetting("MAIN", "Mintotray", "True").ok());
    EXPECT_TRUE(store.saveSetting("MAIN", "Minbuild", "maybe").ok());
    EXPECT_TRUE(store.saveSetting("MAIN", "Log", "True").ok());
    Model model;
    const Status loaded = load(Routine::Main, store, model);
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.message().contains("Minbuild")) << loaded.message().toStdString();
    EXPECT_TRUE(model.isOn(Switch::MinimizeToTray));
    EXPECT_FALSE(model.isOn(Switch::Log)) << "the keys after keep their values";
    // Skip passes over Minbuild, goes on to Log and still reports success, so an ok status in this
    // mode does not mean that every value was usable.
    EXPECT_TRUE(load(Routine::Main, store, model, OnBadValue::Skip).ok());
    EXPECT_TRUE(model.isOn(Switch::Log));
}

TEST_F(ModelRules, NothingIsCachedBetweenASaveAndALoad)
{
    Model first;
    first.setOptionBox(OptionSet::Vis, row(scripttext::visOptions(), "Fast"), 1);
    EXPECT_TRUE(save(Routine::Vis, store, first).ok());
    Store other(store.file());
    // The first store wrote Fast=1 and another store now sets it to 0. The load below goes through
    // the first one, which would give 1 if it kept what it had written.
    EXPECT_TRUE(other.saveSetting("VIS", "Fast", "0").ok());
    EXPECT_TRUE(other.saveSetting("VIS", "Saveprt", "1").ok());
    Model second;
    ASSERT_TRUE(load(Routine::Vis, store, second).ok());
    EXPECT_EQ(second.options(OptionSet::Vis).rows[row(scripttext::visOptions(), "Fast")].box, 0);
    EXPECT_EQ(second.options(OptionSet::Vis).rows[row(scripttext::visOptions(), "Saveprt")].box, 1);
}

TEST_F(ModelRules, TheBotModeClearsTheOptionsItDoesNotTakeAndOutputGoesWithItsBox)
{
    Model model;
    const auto& bot = scripttext::botOptions();
    model.setOptionBox(OptionSet::Bot, row(bot, "Optimize"), 1);
    model.setOptionBox(OptionSet::Bot, row(bot, "Output"), 1);
    model.setOptionField(OptionSet::Bot, row(bot, "Output"), "/out");
    // Bsp2map does not take Optimize, so that box is cleared. Output is still allowed, so its box
    // and path stay.
    model.chooseBotMode(BotMode::Bsp2map);
    EXPECT_EQ(model.options(OptionSet::Bot).rows[row(bot, "Optimize")].box, 0);
    EXPECT_FALSE(model.botOptionAllowed(row(bot, "Optimize")));
    EXPECT_TRUE(model.botOptionAllowed(row(bot, "Nobrushmerge")));
    EXPECT_EQ(model.options(OptionSet::Bot).rows[row(bot, "Output")].field, "/out");
    // Clearing the box empties the path as well, which is why a loader has to copy a box before
    // its field.
    model.setOptionBox(OptionSet::Bot, row(bot, "Output"), 0);
    EXPECT_EQ(model.options(OptionSet::Bot).rows[row(bot, "Output")].field, "");
}

TEST_F(ModelRules, TheScriptWriterReadsTheModelLoadedFromTheStore)
{
    EXPECT_TRUE(store.saveSetting("BSP", "Normal", "False").ok());
    EXPECT_TRUE(store.saveSetting("BSP", "Custom", "True").ok());
    EXPECT_TRUE(store.saveSetting("BSP", "Threads", "1").ok());
    EXPECT_TRUE(store.saveSetting("BSP", "Threads#", "4").ok());
    EXPECT_TRUE(store.saveSetting("BSP", "More", "-meta").ok());
    Model model;
    ASSERT_TRUE(load(Routine::Main, store, model).ok());
    // Both loads are needed: Main brings the stage's mode, Bsp its options. Threads is two keys,
    // the box and the number, and together 1 and 4 give "-threads 4".
    ASSERT_TRUE(load(Routine::Bsp, store, model).ok());
    model.setPaths(
        { .game = "/q3/", .mapCompiler = "/q3/q3map", .botCompiler = {}, .gameProgram = {}, .gameData = {} },
        "baseq3");
    auto in = model.buildInputs();
    in.mapFolder = "/q3/baseq3/maps";
    in.mapFile = "dm1.map";
    const scripttext::BuildScript script = scripttext::buildScript(in);
    EXPECT_TRUE(script.bspLine.contains("-threads 4")) << script.bspLine.toStdString();
    EXPECT_TRUE(script.bspLine.contains("-meta")) << script.bspLine.toStdString();
}
