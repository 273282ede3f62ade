// A store file with more than one name (a dotfiles checkout links it) stays one file through
// every save, a cut save and a discard; a store on a nearly full disk stays whole; the program's
// store is where QSettings would keep it.
#include "FileBytes.h"
#include "SmallDisk.h"
#include "settings/LinkedFile.h"
#include "settings/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace tessark;
using namespace tessark::settings;
using namespace tessark::testing;

namespace {

// Runs a settings Store against real files and checks what is left on disk. storeText builds the
// starting text, makeLinked gives it a second hard-linked name, and bigSave pushes 400 new keys
// through one batch whose commit returns the refusal text. nodeOf then tells by inode and link
// count whether the two names still share one file, which equal bytes alone could not show.
// Shortage of space comes from small mounted disks, and a crash is staged by writing the files it
// would leave. The last tests cover backups running out, a reading's fixed view and the default
// path.
QByteArray storeText(int extraKeys)
{
    // [BSP] has to stay last, because keys appended by the loop or by a caller fall into whichever
    // section ends the text.
    QByteArray text = "[MAIN]\nQuake3path=/home/me/q3/\nVersion=1.4\nLog=False\n[LIGHT]\nNormal=True\n"
                      "[VIS]\nNormal=True\n[MISC]\nLIGHTPause=1\n[BSP]\n";
    for (int i = 0; i < extraKeys; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray(20, char('a' + i % 26)) + "\n";
    return text;
}

// The exit's save with many new keys; its refusal, empty when it saved.
QString bigSave(Store& store)
{
    Store::Batch batch(store);
    // Inside the batch each key must be accepted; a full disk is expected to show at commit. The
    // keys add about 15 KB.
    for (int i = 0; i < 400; ++i)
        EXPECT_TRUE(store.saveSetting("MISC", QStringLiteral("New%1").arg(i), QString(30, u'x')).ok());
    return batch.commit().message();
}

struct Node {
    ino_t inode = 0;
    nlink_t links = 0;
};

Node nodeOf(const QString& file)
{
    struct stat st { };
    // A failed stat gives inode 0 and 0 links, so a vanished file fails the link count checks
    // instead of ending the test.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return { st.st_ino, st.st_nlink };
}

class LinkedStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString disk() const { return dir.filePath("disk"); }
    QString file() const { return disk() + "/Orvane.ini"; }
    QString dotfile() const { return disk() + "/dotfiles-Orvane.ini"; }
    // Both names sit in disk() because a hard link cannot cross file systems. The folder must
    // exist and dotfile() must not, since link() refuses a name already taken. A failed ASSERT
    // here leaves only this helper, not the calling test.
    void makeLinked(const QByteArray& text)
    {
        writeBytes(file(), text);
        ASSERT_EQ(::link(QFile::encodeName(file()).constData(), QFile::encodeName(dotfile()).constData()), 0);
    }
};

TEST_F(LinkedStore, ASaveKeepsTheLinkOrLeavesBothNamesAsTheyWere)
{
    // From too few pages for the file written aside, through enough for it and the old text but
    // not for the file's growth (a save cut in the middle), to enough for all.
    QSet<QString> outcomes;
    for (int freePages = 6; freePages <= 16; ++freePages) {
        SCOPED_TRACE(freePages);
        SmallDisk small(disk(), "96k");
        // The skip returns from the whole test, so the check of the collected outcomes is not
        // reached without a mount.
        if (!small.mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
        const QByteArray old = storeText(300);
        makeLinked(old);
        const Node before = nodeOf(file());
        // Filled only once the old text is in place, so the free pages are what the save itself
        // has to work with. With 4096-byte pages the old text (8,407 bytes) takes three and the
        // new one (about 23,500) takes six.
        small.leaveFree(freePages);
        Store store(file());
        const QString refusal = bigSave(store);
        // Renaming a new file over this name would give it another inode and leave the dotfile
        // with the old text.
        EXPECT_EQ(nodeOf(file()).inode, before.inode) << "the file was split from its other name";
        EXPECT_EQ(nodeOf(file()).links, 2u);
        EXPECT_EQ(bytesOf(dotfile()), bytesOf(file()));
        if (refusal.isEmpty()) {
            outcomes << "saved";
            // Read by a second Store through the other name; New399 is the last key of the batch.
            EXPECT_EQ(Store(dotfile()).getSetting("MISC", "New399", ""), QString(30, u'x'));
            EXPECT_EQ(Store(dotfile()).getSetting("MAIN", "Quake3path", ""), "/home/me/q3/");
        } else {
            outcomes << (refusal.contains("its old text is put back") ? "cut and put back" : "refused");
            EXPECT_TRUE(refusal.startsWith("Cannot save the settings to " + file())) << refusal.toStdString();
            EXPECT_EQ(bytesOf(file()), old);
        }
        EXPECT_FALSE(QFileInfo::exists(file() + ".new"));
        EXPECT_FALSE(QFileInfo::exists(oldTextFile(file())));
    }
    // All three outcomes must turn up over the eleven rounds. Changing the disk size, the key
    // counts or the page range can make one of them disappear and fail the test here.
    EXPECT_EQ(outcomes, (QSet<QString> { "refused", "cut and put back", "saved" }));
}

TEST_F(LinkedStore, ASaveCutByACrashIsPutBackAtTheNextStart)
{
    QDir().mkpath(disk());
    const QByteArray old = storeText(10);
    const QByteArray next = storeText(40);
    struct Case {
        const char* name;
        QByteArray fileHolds; // when the crash came
        bool said;
        QByteArray after;
    };
    // The old text is 377 bytes and the new one 1,187. A cut at 300 leaves neither whole, so the
    // old text returns; a file equal to either is left alone and nothing is said.
    const Case cases[] = {
        { .name = "cut in the middle", .fileHolds = next.left(300), .said = true, .after = old },
        { .name = "before the file was written", .fileHolds = old, .said = false, .after = old },
        { .name = "after it was written whole", .fileHolds = next, .said = false, .after = next },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names go first, or link() would fail on the dotfile left by the round before.
        QFile::remove(file());
        QFile::remove(dotfile());
        makeLinked(c.fileHolds);
        writeBytes(oldTextFile(file()), old);
        writeBytes(file() + ".new", next);
        Store store(file());
        const auto said = store.repairCutSave();
        EXPECT_EQ(bool(said), c.said);
        if (said) {
            EXPECT_TRUE(said->contains("was cut short")) << said->toStdString();
            EXPECT_TRUE(said->contains("put back from " + oldTextFile(file()))) << said->toStdString();
        }
        EXPECT_EQ(bytesOf(file()), c.after);
        EXPECT_EQ(bytesOf(dotfile()), c.after);
        EXPECT_FALSE(QFileInfo::exists(oldTextFile(file())));
        // Comes last because it adds 400 keys, which would upset the exact byte checks above.
        EXPECT_EQ(bigSave(store), "") << "the store saves again";
    }
}

TEST_F(LinkedStore, ADiscardEmptiesEveryNameAndKeepsTheOldText)
{
    QDir().mkpath(disk());
    const QByteArray old = storeText(10);
    makeLinked(old);
    Store store(file());
    EXPECT_TRUE(store.deleteSetting().ok());
    EXPECT_EQ(bytesOf(file()), "");
    EXPECT_EQ(bytesOf(dotfile()), "");
    EXPECT_EQ(nodeOf(file()).links, 2u);
    EXPECT_EQ(bytesOf(store.backupFile()), old);
    // One link means the backup is a file of its own; a third name for the same inode would have
    // been emptied along with the others.
    EXPECT_EQ(nodeOf(store.backupFile()).links, 1u);
}

TEST_F(LinkedStore, ABigStoreOnANearlyFullDiskStaysWholeAtExit)
{
    // Unlinked: 6,000 extra keys, a 64 KiB disk with a few pages left, the exit's save.
    for (const int freePages : { 1, 2, 3, 4 }) {
        SCOPED_TRACE(freePages);
        SmallDisk small(disk(), "64k");
        if (!small.mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
        QByteArray old = storeText(0);
        // These keys bring the file to 47,007 bytes, 12 of the disk's 16 pages, so at most four
        // can be left free. The saved text would need about 62 KB.
        for (int i = 0; i < 6000; ++i)
            old += "k" + QByteArray::number(i) + "=1\n";
        writeBytes(file(), old);
        small.leaveFree(freePages);
        Store store(file());
        const QString refusal = bigSave(store);
        EXPECT_TRUE(refusal.contains("is the disk full?")) << refusal.toStdString();
        EXPECT_EQ(bytesOf(file()), old);
    }
}

TEST(StoreBackups, TooManyBackupsAreSaidSoWithTheirFolder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Orvane.ini");
    writeBytes(file + ".bak", "backup 1");
    // Fills every name up to .bak.999. The texts all differ from the store's, so none can pass for
    // a backup of it.
    for (int n = 2; n < 1000; ++n)
        writeBytes(file + QStringLiteral(".bak.%1").arg(n), "backup " + QByteArray::number(n));
    const QByteArray old = "[MAIN]\nQuake3path=/q3/\nVersion=0.9\n";
    writeBytes(file, old);
    const QString said = "there are too many backups of it already (Orvane.ini.bak to Orvane.ini.bak.999 in "
        + dir.path() + ")";
    {
        Store store(file);
        store.keepBeforeNextWrite(); // a first run over a file it did not load
        // The second bigSave runs only if the check fails, as the streamed message is not
        // evaluated otherwise.
        EXPECT_TRUE(bigSave(store).contains(said)) << bigSave(store).toStdString();
    }
    // A fresh Store, without keepBeforeNextWrite, so the later refusal to save follows from the
    // failed discard alone.
    Store store(file);
    const Status discarded = store.deleteSetting(); // another settings version
    EXPECT_FALSE(discarded.ok()) << "the discard claimed to have kept the file";
    EXPECT_TRUE(discarded.message().contains(said)) << discarded.message().toStdString();
    EXPECT_TRUE(bigSave(store).contains(said)) << "the exit's save says it again";
    EXPECT_EQ(bytesOf(file), old);
}

} // namespace

// A reading looks at the file once: another program's change shows after it, a save of its own
// at once.
TEST(StoreReading, looksAtTheFileOnceAndStillSeesItsOwnSaves)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Orvane.ini");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[MAIN]\nVersion=1.4\n");
    out.close();
    Store store(file);
    {
        const Store::Reading reading(store);
        EXPECT_EQ(store.getSetting("MAIN", "Version", {}), "1.4");
        QFile other(file); // another program's save
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("[MAIN]\nVersion=2.0\nGameData=baseq3\n");
        other.close();
        // The file already says 2.0 at this point.
        EXPECT_EQ(store.getSetting("MAIN", "Version", {}), "1.4") << "the look the reading began with";
        EXPECT_TRUE(store.saveSetting("MAIN", "Log", "True").ok());
        EXPECT_EQ(store.getSetting("MAIN", "Log", {}), "True");
    }
    // The reading has ended with its block, and the saved key must be found without it.
    EXPECT_EQ(store.getSetting("MAIN", "Log", {}), "True");
}

// The program's store is the file QSettings gives the program in the user's config folder.
TEST(StoreDefaultFile, isTheProgramsQSettingsFileInTheConfigFolder)
{
    // QSettings keeps the folder it saw first, the environment the tests began with.
    EXPECT_EQ(Store::defaultFile(),
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane")).fileName());
    // An optional keeps a variable that was unset apart from one set to empty, so that each can be
    // restored as it was.
    const std::optional<QByteArray> kept = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
        ? std::optional(qgetenv("XDG_CONFIG_HOME"))
        : std::nullopt;
    const std::pair<const char*, QString> cases[] = {
        { "/srv/me/config", QStringLiteral("/srv/me/config/Orvane.ini") },
        { "/srv/me/config/", QStringLiteral("/srv/me/config/Orvane.ini") },
        { nullptr, QDir::homePath() + QStringLiteral("/.config/Orvane.ini") },
    };
    for (const auto& [configHome, file] : cases) {
        if (configHome)
            qputenv("XDG_CONFIG_HOME", configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        // Compared with literal paths, because QSettings would go on answering with the folder it
        // saw first.
        EXPECT_EQ(Store::defaultFile(), file) << (configHome ? configHome : "(unset)");
    }
    // The environment belongs to the whole process, so later tests would see the last case's
    // value. The checks above are EXPECTs, which let a failure still reach this.
    if (kept)
        qputenv("XDG_CONFIG_HOME", *kept);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
