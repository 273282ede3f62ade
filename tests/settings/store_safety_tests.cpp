// The user's settings file survives what a desktop can do to it: a full disk, a failed
// discard, repeated backups, a link into a dotfiles folder, a file its owner locked.
#include "FileBytes.h"
#include "SmallDisk.h"
#include "settings/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace tessark;
using namespace tessark::settings;
using namespace tessark::testing;

namespace {

// A store of some size, as a user's is after a few sessions.
QByteArray userStore()
{
    QByteArray text = "[MAIN]\nQuake3path=/home/me/q3/\nVersion=1.4\n[LIGHT]\n";
    for (int i = 0; i < 300; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray(20, 'a' + i % 26) + "\n";
    return text;
}

// The save's refusal text, empty when it saved.
QString saveRefusal(Store& store, const std::function<void()>& around = {})
{
    Store::Batch batch(store);
    for (int i = 0; i < 400; ++i)
        EXPECT_TRUE(store.saveSetting("BSP", QStringLiteral("New%1").arg(i), QString(30, u'x')).ok());
    if (around)
        around();
    return batch.commit().message();
}

// A store small enough that QSettings keeps what it parsed of it in memory, its text a few
// pages long: one write at the end of a save holds all of it.
QByteArray smallStore()
{
    QByteArray text = "[MAIN]\nQuake3path=/home/me/q3/\nVersion=1.4\n[LIGHT]\n";
    for (int i = 0; i < 60; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray(100, 'a' + i % 26) + "\n";
    return text;
}

// A few keys saved at once, as a toggle and the exit's save add; the refusal text, empty when saved.
QString smallSaveRefusal(Store& store, const std::function<void()>& around = {})
{
    Store::Batch batch(store);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(store.saveSetting("BSP", QStringLiteral("New%1").arg(i), QStringLiteral("on")).ok());
    if (around)
        around();
    return batch.commit().message();
}

// Whether `bytes` hold every key of smallStore() and of smallSaveRefusal(), by their text.
bool holdsTheWholeSave(const QByteArray& bytes)
{
    for (int i = 0; i < 60; ++i)
        if (!bytes.contains("Key" + QByteArray::number(i) + "=" + QByteArray(100, 'a' + i % 26) + "\n"))
            return false;
    for (int i = 0; i < 5; ++i)
        if (!bytes.contains("New" + QByteArray::number(i) + "=on\n"))
            return false;
    return bytes.contains("[MAIN]") && bytes.contains("[LIGHT]") && bytes.contains("[BSP]");
}

class StoreSafety : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath("Orvane.ini"); }
};

TEST_F(StoreSafety, AWriteCutShortAnywhereKeepsTheOldFileAndSaysSo)
{
    // A file-size limit makes every write past it fail, as a full disk does, at each point of the
    // new file: before its first byte, inside its first block, past it.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t limit : { rlim_t(0), rlim_t(100), rlim_t(4096), rlim_t(8000) }) {
        SCOPED_TRACE(limit);
        writeBytes(file(), userStore());
        Store store(file());
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        const QString refusal = saveRefusal(store, [&] {
            const rlimit cut { limit, old.rlim_max };
            setrlimit(RLIMIT_FSIZE, &cut);
        });
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_TRUE(refusal.startsWith("Cannot save the settings to " + file())) << refusal.toStdString();
        // With no byte allowed even the lock cannot be taken; any later cut is the new file's.
        if (limit > 0) {
            EXPECT_TRUE(refusal.contains("the old file is kept")) << refusal.toStdString();
        }
        EXPECT_EQ(bytesOf(file()), userStore());
        EXPECT_FALSE(QFileInfo::exists(file() + ".new"));
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

TEST_F(StoreSafety, AFullFileSystemKeepsTheOldFile)
{
    const QString mount = dir.filePath("small");
    QDir().mkpath(mount);
    const QByteArray where = mount.toLocal8Bit();
    // Left with 0 to 3 free pages, each too few for the new file.
    for (const int freePages : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(freePages);
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=96k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
        const QString store = mount + "/Orvane.ini";
        writeBytes(store, userStore());
        int pages = 0;
        for (;; ++pages) {
            QFile f(mount + QStringLiteral("/fill%1").arg(pages));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(4096, 'z')) != 4096 || !f.flush())
                break;
        }
        QFile::remove(mount + QStringLiteral("/fill%1").arg(pages));
        for (int i = 0; i < freePages; ++i)
            QFile::remove(mount + QStringLiteral("/fill%1").arg(i));
        Store s(store);
        const QString refusal = saveRefusal(s);
        EXPECT_TRUE(refusal.startsWith("Cannot save the settings to")) << refusal.toStdString();
        EXPECT_EQ(bytesOf(store), userStore());
        EXPECT_FALSE(QFileInfo::exists(store + ".new"));
        umount(where.constData());
    }
}

TEST_F(StoreSafety, TheUsersOwnFileOutlivesEveryLaterBackup)
{
    writeBytes(file(), "[MAIN]\nQuake3path=/mine/\nVersion=0.9\n");
    {
        Store store(file());
        EXPECT_TRUE(store.deleteSetting().ok()); // another version: discarded
        EXPECT_EQ(store.backupFile(), file() + ".bak");
    }
    // Three runs that each write over a file they did not load (a first run left unfinished).
    for (int run = 0; run < 3; ++run) {
        Store store(file());
        store.keepBeforeNextWrite();
        EXPECT_TRUE(store.saveSetting("MAIN", "Quake3path", "").ok());
    }
    EXPECT_EQ(bytesOf(file() + ".bak"), "[MAIN]\nQuake3path=/mine/\nVersion=0.9\n");
    // The same defaults kept once, not once per run.
    EXPECT_TRUE(QFileInfo::exists(file() + ".bak.2"));
    EXPECT_FALSE(QFileInfo::exists(file() + ".bak.3"));
}

TEST_F(StoreSafety, ALinkedStoreIsSavedThroughItsLink)
{
    for (const bool dangling : { false, true }) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        const QString dotfiles = dir.filePath(dangling ? "dots2" : "dots");
        QDir().mkpath(dotfiles);
        const QString real = dotfiles + "/Orvane.ini";
        if (!dangling)
            writeBytes(real, "[MAIN]\nLog=True\n");
        QFile::remove(file());
        ASSERT_TRUE(QFile::link(real, file()));
        Store store(file());
        EXPECT_TRUE(store.saveSetting("MAIN", "Connect", "True").ok());
        EXPECT_TRUE(QFileInfo(file()).isSymLink());
        EXPECT_EQ(QFileInfo(file()).symLinkTarget(), real);
        EXPECT_EQ(Store(real).getSetting("MAIN", "Connect", ""), "True");
        EXPECT_EQ(Store(real).getSetting("MAIN", "Log", ""), dangling ? "" : "True");
        EXPECT_FALSE(QFileInfo::exists(file() + ".new"));
    }
}

TEST_F(StoreSafety, AFileItsOwnerLockedIsLeftAsItIs)
{
    struct Case {
        const char* name;
        QFileDevice::Permissions mode;
        const char* said;
    };
    const Case cases[] = {
        { "read-only", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
            "the file is read-only" },
        { "unreadable", QFileDevice::WriteOwner, "its owner may not read it" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(), userStore());
        QFile::setPermissions(file(), c.mode);
        Store store(file());
        const QString refusal = saveRefusal(store);
        EXPECT_TRUE(refusal.contains(c.said)) << refusal.toStdString();
        QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(bytesOf(file()), userStore());
        EXPECT_FALSE(QFileInfo::exists(file() + ".new"));
    }
    QFile::setPermissions(file(), QFileDevice::WriteOwner);
    EXPECT_TRUE(Store(file()).readProblem());
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(Store(file()).readProblem());
}

TEST_F(StoreSafety, ADiscardThatCannotKeepTheFileNeverWritesOverIt)
{
    const QString mount = dir.filePath("frozen");
    QDir().mkpath(mount);
    if (::mount("tmpfs", mount.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs CAP_SYS_ADMIN)";
    const QString store = mount + "/Orvane.ini";
    writeBytes(store, userStore());
    // Read-only from now on: nothing can be moved, linked or removed, not even by root.
    ASSERT_EQ(::mount(nullptr, mount.toLocal8Bit().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Store s(store);
    const Status discarded = s.deleteSetting();
    EXPECT_FALSE(discarded.ok()) << "the discard claimed to have kept the file";
    EXPECT_TRUE(discarded.message().contains("Vantrel will not write over it"))
        << discarded.message().toStdString();
    ::mount(nullptr, mount.toLocal8Bit().constData(), nullptr, MS_REMOUNT, nullptr);
    const QString refusal = saveRefusal(s); // the exit's save, with the file writable again
    EXPECT_TRUE(refusal.contains("could not be kept")) << refusal.toStdString();
    EXPECT_EQ(bytesOf(store), userStore());
    umount(mount.toLocal8Bit().constData());
}

TEST_F(StoreSafety, ASmallStoreCutInItsLastWriteKeepsTheOldFileAndSaysSo)
{
    // Cut in the one write that holds the whole new text: QSettings reports no error for it, and
    // reads the cut file back from what it meant to write.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t limit : { rlim_t(100), rlim_t(4096) }) {
        SCOPED_TRACE(limit);
        writeBytes(file(), smallStore());
        Store store(file());
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        const QString refusal = smallSaveRefusal(store, [&] {
            const rlimit cut { limit, old.rlim_max };
            setrlimit(RLIMIT_FSIZE, &cut);
        });
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_TRUE(refusal.contains("the old file is kept")) << refusal.toStdString();
        EXPECT_EQ(bytesOf(file()), smallStore());
        EXPECT_FALSE(QFileInfo::exists(file() + ".new"));
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

TEST_F(StoreSafety, ASmallStoreOnANearlyFullDiskIsKeptOrSavedWhole)
{
    for (const int freePages : { 0, 1, 2, 3, 4, 5, 6 }) {
        SCOPED_TRACE(freePages);
        SmallDisk disk(dir.filePath("small"), "64k");
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
        const QString store = dir.filePath("small/Orvane.ini");
        writeBytes(store, smallStore());
        disk.leaveFree(freePages);
        Store s(store);
        const QString refusal = smallSaveRefusal(s);
        if (refusal.isEmpty()) {
            EXPECT_TRUE(holdsTheWholeSave(bytesOf(store))) << bytesOf(store).size() << " bytes";
        } else {
            EXPECT_TRUE(refusal.startsWith("Cannot save the settings to")) << refusal.toStdString();
            EXPECT_EQ(bytesOf(store), smallStore());
        }
        EXPECT_FALSE(QFileInfo::exists(store + ".new"));
    }
}

} // namespace
