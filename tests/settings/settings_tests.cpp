/*
 * Tests the settings store from the conversion of one text up to the state of the file on disk.
 * The key table ties the parts together: rowsOf gives a routine's keys in order, save writes the
 * model's text for each key through a Store, and load converts the texts back into a model.
 * Expected orders are mostly written out by hand, because order changes results: a load can stop
 * at a bad value, and one setting's rule can clear another. Most file tests open several stores on
 * one path, to see what really reached the file.
 */
#include "FileBytes.h"
#include "settings/Convert.h"
#include "settings/KeyTable.h"
#include "settings/Model.h"
#include "settings/SectionLoaders.h"
#include "settings/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace tessark;
using namespace tessark::settings;
using namespace tessark::testing;

TEST(Convert, BoxTakesOnlyTickBoxValues)
{
    EXPECT_EQ(toBox("0").value(), 0);
    EXPECT_EQ(toBox("1").value(), 1);
    EXPECT_EQ(toBox("2").value(), 2);
    // Blanks around the number are ignored.
    EXPECT_EQ(toBox(" 1 ").value(), 1);
    const char* const notANumber = "is not a number";
    const char* const notABox = "a tick box does not take (it takes 0, 1 or 2)";
    // Two failures are told apart: text that is no number, and a number other than 0, 1 or 2.
    // 70000 does not fit the qint16 result but still counts as a number, so it gets the second
    // message. "True" is valid for a flag, not for a box.
    const std::pair<const char*, const char*> bad[] = { { "", notANumber }, { "x", notANumber },
        { "3", notABox }, { "-1", notABox }, { "70000", notABox }, { "True", notANumber } };
    for (auto [text, why] : bad) {
        const Result<qint16> box = toBox(text);
        ASSERT_FALSE(box.ok()) << text;
        // Only the start and the end are compared; the part between them quotes the value.
        EXPECT_TRUE(box.message().startsWith("the value \"")) << box.message().toStdString();
        EXPECT_TRUE(box.message().endsWith(QString(", which ") + why)) << box.message().toStdString();
    }
    // With a section and key given, the message names them in place of "the value", so a user can
    // find the entry in the file.
    EXPECT_EQ(toBox("x", "VIS", "Fast").message(),
        "the key Fast in section [VIS] holds \"x\", which is not a number");
}

TEST(Convert, FlagTakesTrueFalseAnyCaseOrNumber)
{
    // The words match in any case. Other text has to be a number, where 0 is false and everything
    // else true, including negative numbers and fractions.
    const std::pair<const char*, bool> good[] = { { "True", true }, { "false", false }, { "TRUE", true },
        { "fAlSe", false }, { "0", false }, { "1", true }, { "-1", true }, { "2.5", true } };
    for (auto [text, value] : good)
        EXPECT_EQ(toFlag(text).value(), value) << text;
    // An empty text is an error here, not False, and a shortened word is not accepted.
    for (const char* bad : { "", "yes", "Tru", "on" }) {
        const Result<bool> flag = toFlag(bad);
        ASSERT_FALSE(flag.ok()) << bad;
        EXPECT_TRUE(flag.message().endsWith(", which is neither True, False nor a number"))
            << flag.message().toStdString();
    }
}

TEST(KeyTable, EveryKeyOnceAndEveryRoutineInItsOrder)
{
    std::set<std::pair<std::string, std::string>> seen;
    // insert() reports false for a pair already in the set, so a key defined twice is named here
    // instead of just upsetting the count below.
    for (const KeyDef& k : keyTable())
        EXPECT_TRUE(seen.insert({ k.section, k.key }).second) << k.section << "/" << k.key;
    // MAIN, its stage modes, MISC, BSPC's modes, Basicaas, the build's bot line; each option table's
    // boxes, fields and "More".
    std::size_t optionKeys = 0;
    for (std::size_t set = 0; set < kOptionSetCount; ++set) {
        // A row with a value key has two keys, its box and its field; other rows have the box
        // alone.
        for (const scripttext::OptionRow& row : tableOf(OptionSet(set)).rows)
            optionKeys += row.valueKey ? 2 : 1;
        ++optionKeys;
    }
    // The 23 MAIN keys are the 18 that the Main routine saves, listed below, and the 5 of the game
    // dialog. The 12 are three modes for each of four stages.
    EXPECT_EQ(seen.size(), 23u + 12u + 5u + 4u + 1u + 1u + optionKeys);

    // The flag chooses between a routine's load rows and its save rows, which need not be the
    // same.
    auto keys = [](Routine r, bool load) {
        std::vector<std::string> out;
        for (const KeyDef* k : rowsOf(r, load))
            out.push_back(std::string(k->section) + "/" + k->key);
        return out;
    };
    const std::vector<std::string> mainSave = { "MAIN/Mintotray", "MAIN/Minbuild", "MAIN/Log", "MAIN/Connect",
        "MAIN/LoadLast", "MAIN/Version", "MAIN/Quake3path", "MAIN/Q3map.exe", "MAIN/Bspc.exe", "MAIN/GameExe",
        "MAIN/GameData", "MAIN/Filetype", "MAIN/LastFile", "BSP/None", "BSP/Normal", "BSP/Custom", "VIS/None",
        "VIS/Normal", "VIS/Custom", "LIGHT/None", "LIGHT/Normal", "LIGHT/Custom", "VLIGHT/None",
        "VLIGHT/Normal", "VLIGHT/Custom", "MAIN/Ffa", "MAIN/1on1", "MAIN/Teamdm", "MAIN/Ctf",
        "MAIN/StopOnError" };
    EXPECT_EQ(keys(Routine::Main, false), mainSave);
    const auto mainLoad = keys(Routine::Main, true);
    // 27 rows are loaded against 30 saved. The game dialog's keys run from devmap at 5 to gamename
    // at 9, ahead of the first stage mode at 10; a later test relies on that order.
    ASSERT_EQ(mainLoad.size(), 5u + 5u + 12u + 4u + 1u);
    EXPECT_EQ(mainLoad[5], "MAIN/devmap");
    EXPECT_EQ(mainLoad[9], "MAIN/gamename");
    EXPECT_EQ(mainLoad[10], "BSP/None");
    // The newer key after the classic ones.
    const auto misc = keys(Routine::Misc, true);
    ASSERT_EQ(misc.size(), 7u);
    EXPECT_EQ(misc[5], "BSPC/Basicaas");
    EXPECT_EQ(misc[6], "Build/BotFile");
    EXPECT_EQ(keys(Routine::Bspc, true).front(), "BSPC/Bsp2aas");
    std::size_t botKeys = 4 + 1; // the modes, "More"
    // Counted from the table and not fixed, so a new bot option does not break the test, while a
    // key missing from the routine does.
    for (const scripttext::OptionRow& row : scripttext::botOptions().rows)
        botKeys += row.valueKey ? 2 : 1;
    EXPECT_EQ(keys(Routine::Bspc, true).size(), botKeys);
}

TEST(KeyTable, OptionKeysKeepTheirRoutinesOrderAndDefaults)
{
    // LIGHT and BSPC copy their keys in an order of their own, not their lines'; every field
    // after its tick box, since a cleared box may clear its field.
    struct Case {
        Routine routine;
        std::vector<std::string> keys;
    };
    // Each entry is section, key and default, with "More" last in each list. Defaults differ by
    // table: Threads# is empty for VIS but 0 for LIGHT and BSPC, and Samplesize# is 16x16.
    const Case cases[] = {
        { .routine = Routine::Light,
            .keys = { "LIGHT/Area=0", "LIGHT/Border=0", "LIGHT/V=0", "LIGHT/Extra=0", "LIGHT/Extrawide=0",
                "LIGHT/Patchshadows=0", "LIGHT/Notrace=0", "LIGHT/Point=0", "LIGHT/Threads=0",
                "LIGHT/Samplesize=0", "LIGHT/Novertex=0", "LIGHT/Nogrid=0", "LIGHT/Area#=0", "LIGHT/Point#=0",
                "LIGHT/Threads#=0", "LIGHT/Samplesize#=16x16", "LIGHT/More=" } },
        { .routine = Routine::Bspc,
            .keys = { "BSPC/Bsp2aas=True", "BSPC/Bsp2map=False", "BSPC/Cluster=False", "BSPC/Reach=False",
                "BSPC/Cfg=0", "BSPC/Breathfirst=0", "BSPC/Freetree=0", "BSPC/Threads=0", "BSPC/Output=0",
                "BSPC/Nobrushmerge=0", "BSPC/Nocsg=0", "BSPC/Noliquids=0", "BSPC/Noverbose=0",
                "BSPC/Optimize=0", "BSPC/Threads#=0", "BSPC/Outputpath=", "BSPC/Cfgpath=", "BSPC/More=" } },
        { .routine = Routine::Vis,
            .keys = { "VIS/Fast=0", "VIS/Sort=0", "VIS/Saveprt=0", "VIS/Threads=0", "VIS/Verbose=0",
                "VIS/Threads#=", "VIS/More=" } },
    };
    // The option set is found from the routine's distance to Routine::Bsp, so the two enums must
    // list the option sets in the same order.
    for (const Case& c : cases) {
        // A row added to a table copies its keys after the older ones, boxes before fields.
        const scripttext::OptionTable& table = tableOf(OptionSet(int(c.routine) - int(Routine::Bsp)));
        // Takes all the listed keys but the last. "More" is put back after any added rows, since
        // it has to stay at the end.
        std::vector<std::string> expected(c.keys.begin(), c.keys.end() - 1);
        for (bool box : { true, false })
            for (const scripttext::OptionRow& row : table.rows) {
                const char* key = box ? row.key : row.valueKey;
                // The "=" is part of the prefix, so "VIS/Threads=" does not match the entry for
                // "VIS/Threads#=". A row with no value key gives a null key; the empty string
                // stands in for it and the test on `key` then drops it.
                const std::string named = std::string(table.section) + "/" + (key ? key : "") + "=";
                if (key && std::none_of(c.keys.begin(), c.keys.end(), [&](const std::string& k) {
                        return k.starts_with(named);
                    }))
                    expected.push_back(named + (box ? row.boxDefault : row.valueDefault));
            }
        expected.push_back(c.keys.back());
        // For these routines loading and saving use the same order, so one list serves both.
        for (bool load : { true, false }) {
            std::vector<std::string> keys;
            for (const KeyDef* k : rowsOf(c.routine, load))
                keys.push_back(std::string(k->section) + "/" + k->key + "=" + k->defaultText);
            EXPECT_EQ(keys, expected) << int(c.routine) << " load " << load;
        }
    }
    EXPECT_EQ(std::string(keyDef("BSP", "Threads#").defaultText), "");
    EXPECT_EQ(std::string(keyDef("VLIGHT", "Samplesize#").defaultText), "16x16");
}

namespace {

// A model whose every value differs from its initial one, texts that a naive INI writer would damage.
void fillModel(Model& m)
{
    // Numbers the texts so that each one differs. A value saved or loaded under the wrong key then
    // shows up, which equal texts would hide.
    int n = 0;
    // Holds a backslash, a blank, a semicolon, a hash, an equals sign, quotes, a comma and a
    // letter outside ASCII.
    const auto odd = [&n] { return QString("C:\\a b;#=\"%1\",ü").arg(n++); };
    for (std::size_t set = 0; set < kOptionSetCount; ++set) {
        for (std::size_t row = 0; row < tableOf(OptionSet(set)).rows.size(); ++row) {
            // 2 is a value that neither an unticked nor a plainly ticked box has. The box is set
            // before its field, because changing a box may change the field.
            m.setOptionBox(OptionSet(set), row, 2);
            m.setOptionField(OptionSet(set), row, odd());
        }
        m.setMore(OptionSet(set), odd());
    }
    // Before the pauses: a mode's rules may clear them.
    m.chooseMode(Stage::Bsp, StageMode::Custom);
    m.chooseMode(Stage::Vlight, StageMode::Custom);
    for (std::size_t s = 0; s < kStageCount; ++s)
        m.setPause(Stage(s), 2);
    for (std::size_t s = 0; s < kSwitchCount; ++s)
        m.setSwitch(Switch(s), true);
    m.setRunGame(2);
    m.setBasicAas(2);
    m.setBotFileInBuild(true);
    m.setFileType(odd());
    m.setLastFile(odd());
    for (GameBox b : { GameBox::Devmap, GameBox::BotEnable, GameBox::SvPure, GameBox::FsGame })
        m.setGameBox(b, 2);
    m.setModName(odd());
    m.chooseGameType(GameType::Ctf);
    m.setPaths({ odd(), odd(), odd(), odd(), odd() }, "baseq3");
}

// Gives only the path. The file is first created by a save or by the test itself, and a test may
// open as many stores on it as it needs.
class StoreFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath("Orvane.ini"); }
};

} // namespace

TEST_F(StoreFile, EveryKeyRoundTripsThroughTheFile)
{
    Store store(file());
    Model out;
    fillModel(out);
    // Only saves what the model holds. The routines cover different keys, so all seven are needed
    // before the table can be checked key by key.
    for (Routine r : { Routine::Main, Routine::Bsp, Routine::Vis, Routine::Light, Routine::Vlight,
             Routine::Misc, Routine::Bspc })
        EXPECT_TRUE(save(r, store, out).ok());
    // The game dialog's keys are written by that dialog, not by a routine.
    for (const char* key : { "devmap", "bot_enable", "sv_pure", "fs_game", "gamename" })
        EXPECT_TRUE(saveKey(keyDef("MAIN", key), store, out).ok());

    // A new store and a new model, so nothing can pass from the save to the load except through
    // the file.
    Store again(file());
    Model in;
    for (Routine r : { Routine::Main, Routine::Bsp, Routine::Vis, Routine::Light, Routine::Vlight,
             Routine::Misc, Routine::Bspc })
        EXPECT_TRUE(load(r, again, in).ok());
    for (const KeyDef& k : keyTable()) {
        // The fallback is a text that no key is given, so a key that was never written shows as a
        // mismatch.
        const QString stored = again.getSetting(k.section, k.key, "absent");
        EXPECT_EQ(stored, textOf(k, out)) << k.section << "/" << k.key;
        // Also checks fillModel: a box key that it forgot would be stored with its initial value
        // and be caught here.
        if (k.form == Form::Box) {
            EXPECT_EQ(stored, "2") << k.key;
        }
        // Keys that are only saved have no load row, so the second model keeps its initial value
        // for them and there is nothing to compare.
        if (k.access != Access::SaveOnly) {
            EXPECT_EQ(textOf(k, in), stored) << k.section << "/" << k.key << " loads back";
        }
    }
}

TEST_F(StoreFile, DefaultsForAbsentKeysAndEmptyValueStaysEmpty)
{
    Store store(file());
    EXPECT_EQ(store.getSetting("LIGHT", "Samplesize#", "16x16"), "16x16");
    EXPECT_TRUE(store.saveSetting("LIGHT", "Samplesize#", "").ok());
    // A stored empty text is a value, not an absent key, so the fallback must not replace it.
    EXPECT_EQ(store.getSetting("LIGHT", "Samplesize#", "16x16"), "");
}

TEST_F(StoreFile, NothingIsCachedBetweenCalls)
{
    Store a(file()), b(file());
    EXPECT_TRUE(a.saveSetting("MAIN", "Version", "1.4").ok());
    EXPECT_EQ(b.getSetting("MAIN", "Version", "0"), "1.4");
    EXPECT_TRUE(b.saveSetting("MAIN", "Version", "1.3").ok());
    // The harder direction: this store wrote the key itself and still has to see the other one's
    // later value.
    EXPECT_EQ(a.getSetting("MAIN", "Version", "0"), "1.3");
}

TEST_F(StoreFile, DeleteKeepsABackupAndEmptiesTheStore)
{
    Store store(file());
    EXPECT_TRUE(store.saveSetting("MAIN", "Quake3path", "/games/q3/").ok());
    EXPECT_TRUE(store.deleteSetting().ok());
    EXPECT_EQ(store.getSetting("MAIN", "Quake3path", ""), "");
    EXPECT_TRUE(QFileInfo::exists(file() + ".bak"));
    EXPECT_TRUE(store.saveSetting("MAIN", "Quake3path", "/other/").ok());
    EXPECT_TRUE(store.deleteSetting().ok()); // beside the older backup, never over it
    EXPECT_EQ(Store(file() + ".bak").getSetting("MAIN", "Quake3path", ""), "/games/q3/");
    // Once several backups exist, this names the newest and not the first.
    EXPECT_EQ(store.backupFile(), file() + ".bak.2");
    EXPECT_EQ(Store(file() + ".bak.2").getSetting("MAIN", "Quake3path", ""), "/other/");
    // The file is already gone, and deleting nothing counts as success.
    EXPECT_TRUE(store.deleteSetting().ok()); // nothing to delete
}

TEST_F(StoreFile, AFailedWriteIsReportedWithTheFile)
{
    // A folder that is a plain file cannot hold the store, for root too.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = dir.filePath("blocker/Orvane.ini");
    Store store(unwritable);
    const Status saved = store.saveSetting("MAIN", "Log", "False");
    EXPECT_FALSE(saved.ok()) << "no failure";
    EXPECT_TRUE(saved.message().contains(unwritable)) << saved.message().toStdString();
}

TEST_F(StoreFile, AnUnconvertibleValueStopsTheLoaderOrIsSkipped)
{
    Store store(file());
    EXPECT_TRUE(store.saveSetting("VIS", "Fast", "1").ok());
    // The Vis load reads Fast, Sort, Saveprt and then Threads, so the bad value stands between two
    // good ones.
    EXPECT_TRUE(store.saveSetting("VIS", "Sort", "yes").ok());
    EXPECT_TRUE(store.saveSetting("VIS", "Saveprt", "1").ok());

    const auto box = [](const Model& m, const char* key) {
        return m.options(OptionSet::Vis).rows[scripttext::rowOfKey(scripttext::visOptions(), key)].box;
    };
    Model stop;
    EXPECT_FALSE(load(Routine::Vis, store, stop, OnBadValue::Stop).ok());
    EXPECT_EQ(box(stop, "Fast"), 1) << "the keys before keep their new values";
    EXPECT_EQ(box(stop, "Saveprt"), 0) << "the keys after keep theirs";
    // Row 3 is Threads. Its field is still the "0" of a new model, where a full load would have
    // put the empty default, so the loader never got that far.
    EXPECT_EQ(stop.options(OptionSet::Vis).rows[3].field, "0");

    Model skip;
    // Set to 2 first, so that a kept value can be told from the default 0.
    skip.setOptionBox(OptionSet::Vis, scripttext::rowOfKey(scripttext::visOptions(), "Sort"), 2);
    EXPECT_TRUE(load(Routine::Vis, store, skip, OnBadValue::Skip).ok());
    EXPECT_EQ(box(skip, "Sort"), 2);
    EXPECT_EQ(box(skip, "Saveprt"), 1);
    // The load ran on to the end: Threads# is not in the file, so its empty default replaced the
    // "0".
    EXPECT_EQ(skip.options(OptionSet::Vis).rows[3].field, "");
}

TEST_F(StoreFile, MainLoadBuildsGameArgsBeforeTheStageModes)
{
    Store store(file());
    EXPECT_TRUE(store.saveSetting("MAIN", "fs_game", "1").ok());
    EXPECT_TRUE(store.saveSetting("MAIN", "gamename", "nomod").ok());
    Model c;
    QString argsAtFirstMode;
    // Records the arguments at the first mode signal only; later signals find the text filled. The
    // lambda runs at once when the signal is sent, so it sees the model in the middle of the load.
    QObject::connect(&c, &Model::modeChosen, [&] {
        if (argsAtFirstMode.isEmpty())
            argsAtFirstMode = c.gameArgs();
    });
    EXPECT_TRUE(load(Routine::Main, store, c).ok());
    // The game keys must be applied and the arguments built by the time the first stage mode is
    // chosen. Checking after the load would not show the order.
    EXPECT_TRUE(argsAtFirstMode.contains("+set fs_game nomod")) << argsAtFirstMode.toStdString();
    EXPECT_EQ(c.mode(Stage::Vlight), StageMode::None);
    EXPECT_EQ(c.game().box(GameBox::Devmap), 1);
}

TEST_F(StoreFile, ABatchReachesTheFileWholeOnCommitAndNotAtAllWithout)
{
    Store store(file());
    EXPECT_TRUE(store.saveSetting("MAIN", "Log", "False").ok());
    // A second store outside the batch, which sees only what is in the file.
    Store reader(file());
    {
        Store::Batch batch(store);
        EXPECT_TRUE(store.saveSetting("MAIN", "Log", "True").ok());
        {
            Store::Batch inner(store); // a saver inside the exit sequence
            EXPECT_TRUE(store.saveSetting("BSP", "Nofog", "1").ok());
            // The inner commit succeeds but writes nothing to the file, as the reader shows below.
            // Only the outermost batch writes, so a saver with its own batch can run inside a
            // larger one.
            EXPECT_TRUE(inner.commit().ok());
        }
        EXPECT_EQ(store.getSetting("BSP", "Nofog", "0"), "1") << "the batch reads its own saves";
        EXPECT_EQ(reader.getSetting("BSP", "Nofog", "0"), "0") << "nothing reached the file yet";
        EXPECT_EQ(reader.getSetting("MAIN", "Log", ""), "False");
        EXPECT_TRUE(batch.commit().ok());
    }
    EXPECT_EQ(reader.getSetting("MAIN", "Log", ""), "True");
    EXPECT_EQ(reader.getSetting("BSP", "Nofog", "0"), "1");
    {
        // Destroyed without a commit, which drops its saves.
        Store::Batch dropped(store);
        EXPECT_TRUE(store.saveSetting("MAIN", "Log", "False").ok());
    }
    EXPECT_EQ(reader.getSetting("MAIN", "Log", ""), "True");
    // The store that made the save must forget it too, not only the file.
    EXPECT_EQ(store.getSetting("MAIN", "Log", ""), "True");
}

TEST_F(StoreFile, AFailingWriteLeavesTheOldFileWholeAndTheNextStartClearsLeftovers)
{
    Store store(file());
    {
        Store::Batch seed(store);
        // Stores a text for each key, so a file that was only partly replaced would show as a
        // difference in the bytes. The values are never loaded, so they need not convert.
        for (const KeyDef& k : keyTable())
            EXPECT_TRUE(store.saveSetting(k.section, k.key, "old").ok());
        EXPECT_TRUE(seed.commit().ok());
    }
    const QByteArray before = bytesOf(file());
    // A save killed half-way leaves its file written aside; here that name is a folder, so the
    // write fails where a kill would stop it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Orvane.ini.new"));
    Model c;
    {
        Store::Batch batch(store);
        for (Routine r : { Routine::Main, Routine::Misc, Routine::Bsp, Routine::Vis, Routine::Light,
                 Routine::Vlight, Routine::Bspc })
            EXPECT_TRUE(save(r, store, c).ok()) << "inside a batch nothing reaches the file yet";
        // The saves above all succeeded, so the commit is the only place where this failure can be
        // seen. Its status must not be ignored.
        const Status committed = batch.commit();
        EXPECT_FALSE(committed.ok()) << "no failure";
        EXPECT_TRUE(committed.message().contains(file())) << committed.message().toStdString();
    }
    EXPECT_EQ(bytesOf(file()), before) << "the store holds the old state, every key of it";
    // The folder has to go first, as a plain file of the same name is written next.
    QDir(dir.path()).rmdir("Orvane.ini.new");

    // The first three are what an interrupted save may leave: the file aside, one with a random
    // ending and its lock. The others only look similar and must survive: backups, a longer name
    // and another store's file.
    for (const char* name : { "Orvane.ini.new", "Orvane.ini.new.xwhStl", "Orvane.ini.new.lock",
             "Orvane.ini.bak", "Orvane.ini.backup", "Orvane.ini.new.txt", "Other.ini.new" })
        writeBytes(dir.filePath(name), "x");
    {
        // Another program saving right now: its file aside is not a leftover.
        QLockFile saving(file() + ".lock");
        // Whoever holds this lock is taken to be saving, so the clearing leaves the files alone.
        // The lock is released at the end of the block, and the same call then removes them.
        ASSERT_TRUE(saving.lock());
        store.removeLeftovers();
        EXPECT_TRUE(QFile::exists(dir.filePath("Orvane.ini.new")));
    }
    store.removeLeftovers();
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    // The lock file is missing from the list too, since QLockFile removes it when it unlocks.
    EXPECT_EQ(left.join(" "), "Orvane.ini Orvane.ini.backup Orvane.ini.bak Orvane.ini.new.txt Other.ini.new");
    EXPECT_EQ(bytesOf(file()), before);
}

TEST_F(StoreFile, AFileWithLinesQSettingsCannotReadIsKeptAndNeverStopsASave)
{
    // The bad line stands between two good ones, so the test can show that the keys on both sides
    // of it survive.
    const QByteArray old = "[MAIN]\nMintotray=True\nConnect True\nLog=True\n";
    writeBytes(file(), old);
    Store store(file());
    ASSERT_TRUE(store.formatProblem());
    EXPECT_EQ(*store.formatProblem(), "line 3 of the file, \"Connect True\", is not of the form key=value");
    {
        Store::Batch batch(store);
        EXPECT_TRUE(store.saveSetting("MAIN", "Minbuild", "True").ok());
        // The commit keeps the old file as the backup before it writes the new one. The rewritten
        // file has only readable lines, so the format problem is gone afterwards.
        EXPECT_TRUE(batch.commit().ok());
    }
    EXPECT_EQ(bytesOf(file() + ".bak"), old) << "the unreadable line is kept in the backup";
    EXPECT_FALSE(store.formatProblem());
    Store again(file());
    EXPECT_EQ(again.getSetting("MAIN", "Mintotray", ""), "True");
    EXPECT_EQ(again.getSetting("MAIN", "Log", ""), "True");
    EXPECT_EQ(again.getSetting("MAIN", "Minbuild", ""), "True");
}

TEST_F(StoreFile, AStoreThatWasNotLoadedIsKeptBeforeItsFirstWrite)
{
    // QSettings escapes "#" in a key as %23, so this is the stored form of Samplesize#.
    const QByteArray old = "[LIGHT]\nSamplesize%23=8x8\nPatchshadows=1\n";
    writeBytes(file(), old);
    Store store(file());
    // Asks for a backup once, at the next write, and writes nothing itself.
    store.keepBeforeNextWrite();
    EXPECT_TRUE(store.saveSetting("MAIN", "Version", "1.4").ok());
    EXPECT_EQ(bytesOf(file() + ".bak"), old);
    // If the second write made a backup as well, it would hold the new Version key and no longer
    // match the old bytes.
    EXPECT_TRUE(store.saveSetting("LIGHT", "Samplesize#", "0").ok());
    EXPECT_EQ(bytesOf(file() + ".bak"), old) << "only the first write keeps a backup";
    EXPECT_EQ(store.getSetting("LIGHT", "Samplesize#", ""), "0");
}

// The rule that names the unreadable line agrees with QSettings itself, which reports a
// format error on the first read of a file.
TEST_F(StoreFile, TheFormatCheckAgreesWithQSettings)
{
    // No expected result is listed, since QSettings itself gives the answer for each. The case
    // with a zero byte states its length, 7 + 6 + 1 + 1 = 15, because the text would otherwise end
    // at that byte.
    const QByteArray cases[] = {
        "[MAIN]\nLog=1\n",
        "  [MAIN]  \n  Log = 1  \n\n",
        "[MAIN]\nLog=\"a\nb\"\n",
        "[MAIN]\nLog=a\\\nb\n",
        "[MAIN]\nLog=1 ; comment\n",
        "[MAIN]\n;comment\n  ; indented comment\n",
        "[MAIN]\nLog ;=1\n",
        "[MAIN]\n\"Lo=g\"\n",
        "[MAIN\nLog=1\n",
        "[MA]IN]\nx=1\n",
        "\xef\xbb\xbf[MAIN]\nx=1\n",
        "[MAIN]\rLog=1\rMinbui\r",
        QByteArray("[MAIN]\nLog=1\n\0\n", 15),
        "[MAIN]\nLog=1\n\x01\x02\x03",
        "# a comment\n[MAIN]\nLog=1\n",
        "[MAIN]\nLog=1\n\f\n",
        "[MAIN]\nLog=1\n\v\n",
        "[MAIN]\n=1\n",
        "Connect True",
        "",
    };
    int n = 0;
    for (const QByteArray& bytes : cases) {
        // Each case gets a path of its own. QSettings objects in one process share what they have
        // read for a path, so reusing it could bring back an earlier case.
        const QString path = dir.filePath(QString("case%1.ini").arg(n++));
        writeBytes(path, bytes);
        QSettings qt(path, QSettings::IniFormat);
        // Makes QSettings parse the whole file; its status is only worth reading after that.
        qt.allKeys();
        EXPECT_EQ(Store(path).formatProblem().has_value(), qt.status() == QSettings::FormatError)
            << bytes.toStdString();
    }
}

TEST(Convert, AValueThatDoesNotConvertIsNamedWithItsKey)
{
    Model c;
    struct Case {
        const char* key;
        QString stored;
        const char* expected;
    } cases[] = {
        { "Connect", "yes",
            "the key Connect in section [MAIN] holds \"yes\", which is neither True, False nor a number" },
        { "devmap", "7",
            "the key devmap in section [MAIN] holds \"7\", which a tick box does not take (it takes 0, 1 or "
            "2)" },
        { "fs_game", QString("1") + QChar(0),
            "the key fs_game in section [MAIN] holds \"1\\0\", which is not a number" },
    };
    // One model serves all cases, as a failed load must not change it. The store is new each time
    // and holds the one bad key.
    for (const Case& k : cases) {
        QTemporaryDir d;
        Store s(d.filePath("Orvane.ini"));
        EXPECT_TRUE(s.saveSetting("MAIN", k.key, k.stored).ok());
        const KeyDef& def = keyDef("MAIN", k.key);
        // The key's text is taken before the load, so the comparison works for a switch and for a
        // box alike.
        const QString before = textOf(def, c);
        const Status loaded = loadKey(def, s, c);
        ASSERT_FALSE(loaded.ok()) << k.key;
        // The whole message is compared. In the last case the zero character must appear as a
        // visible \0, since a raw one could not be seen in the message.
        EXPECT_EQ(loaded.message(), k.expected);
        EXPECT_EQ(textOf(def, c), before) << "the model keeps its value";
    }
}
