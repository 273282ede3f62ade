// The map and bot-file lists: what they show of a folder, and what a refresh keeps.
#include "dialogs/FileList.h"
#include "folders/FolderListings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FolderAge.h"

using tessark::testing::age;

using tessark::dialogs::FileList;
using tessark::platform::listFiles;

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(FileList, ARefreshOfAnUnchangedFolderKeepsTheListAndANewFileKeepsTheSelection)
{
    QTemporaryDir dir;
    for (const char* name : { "dm1.map", "dm3.map" })
        touch(dir.filePath(name));
    FileList list("File1", nullptr);
    ASSERT_TRUE(list.setPathAndPattern(dir.path(), "*.map").ok());
    ASSERT_TRUE(list.setFileName("dm3.map").ok());
    QSignalSpy changed(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    list.refresh();
    EXPECT_EQ(changed.count() + inserted.count(), 0) << "nothing was refilled";
    EXPECT_EQ(list.fileName(), "dm3.map");

    touch(dir.filePath("dm2.map"));
    list.refresh();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.text(1), "dm2.map");
    EXPECT_EQ(list.fileName(), "dm3.map");

    QFile::remove(dir.filePath("dm3.map"));
    list.setPattern("*.map");
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(list.fileName().isEmpty());
}

namespace {

QStringList itemsOf(const FileList& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.text(i);
    return out;
}

} // namespace

// Files that come and go between refreshes: the rows that change are changed, or the list is
// filled again when many did; either way it shows what the folder holds.
TEST(FileList, ChangedRowsFollowTheFolder)
{
    QTemporaryDir dir;
    for (int i = 0; i < 200; i += 2)
        touch(dir.filePath(QString("m%1.map").arg(i, 3, 10, QChar('0'))));
    FileList list("File1", nullptr);
    ASSERT_TRUE(list.setPathAndPattern(dir.path(), "*.map").ok());
    ASSERT_TRUE(list.setFileName("m100.map").ok());
    const struct Step {
        const char* name;
        QStringList remove, add;
        std::vector<std::pair<QString, QString>> renames;
        bool selectionKept;
    } steps[] = {
        { "one file added before the selection", {}, { "m001.map" }, {}, true },
        { "one at each end", {}, { "a.map", "z.map" }, {}, true },
        { "one removed, one added", { "m002.map" }, { "m101.map" }, {}, true },
        { "a name alike but for case", {}, { "M100.map" }, {}, true },
        { "a file renamed, one renamed out of the pattern", {}, {},
            { { "m004.map", "m005.map" }, { "m006.map", "m006.bak" } }, true },
        { "the selected file removed and made again", { "m100.map" }, { "m100.map" }, {}, true },
        { "the selected file renamed", {}, {}, { { "m100.map", "m100b.map" } }, false },
    };
    for (const Step& s : steps) {
        for (const QString& f : s.remove)
            QFile::remove(dir.filePath(f));
        for (const QString& f : s.add)
            touch(dir.filePath(f));
        for (const auto& [from, to] : s.renames)
            ASSERT_TRUE(QFile::rename(dir.filePath(from), dir.filePath(to)));
        QSignalSpy refilled(list.model(), &QAbstractItemModel::modelReset);
        list.refresh();
        EXPECT_EQ(itemsOf(list), listFiles(dir.path(), "*.map")) << s.name;
        EXPECT_EQ(list.fileName(), s.selectionKept ? "m100.map" : "") << s.name;
        EXPECT_EQ(refilled.count(), 0) << s.name << ": only the changed rows changed";
    }
    ASSERT_TRUE(list.setFileName("m050.map").ok());
    for (int i = 1; i < 200; i += 2)
        touch(dir.filePath(QString("m%1.map").arg(i, 3, 10, QChar('0'))));
    QSignalSpy refilled(list.model(), &QAbstractItemModel::modelReset);
    list.refresh();
    EXPECT_EQ(refilled.count(), 1) << "many new files: filled again";
    EXPECT_EQ(itemsOf(list), listFiles(dir.path(), "*.map"));
    EXPECT_EQ(list.fileName(), "m050.map");
}

// A folder that has been still for a while is not read again; one changed a moment ago is, as a
// change in the same clock tick would leave its time as it was.
TEST(FileList, OnlyAFolderThatMayHaveChangedIsReadAgain)
{
    QTemporaryDir dir;
    touch(dir.filePath("dm1.map"));
    age(dir.path(), 60);
    FileList list("File1", nullptr);
    ASSERT_TRUE(list.setPathAndPattern(dir.path(), "*.map").ok());
    touch(dir.filePath("dm2.map"));
    list.refresh();
    EXPECT_EQ(list.count(), 2) << "a new file changes the folder's time";

    // A file made in the tick of the last look leaves the time unchanged; a recent time is not
    // trusted, so the file is seen.
    struct stat before;
    ASSERT_EQ(stat(QFile::encodeName(dir.path()).constData(), &before), 0);
    touch(dir.filePath("dm3.map"));
    const struct timespec same[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), same, 0), 0);
    list.refresh();
    EXPECT_EQ(list.count(), 3);
}

// The map list and the bot-file list show one folder with patterns of their own: each catches
// up on what it missed while the other was refreshed, and a folder gone leaves them empty.
TEST(FileList, TwoListsOfOneFolderEachFollowIt)
{
    QTemporaryDir top;
    const QString maps = top.filePath("maps");
    ASSERT_TRUE(QDir().mkdir(maps));
    for (const char* name : { "dm1.map", "dm1.bsp" })
        touch(maps + "/" + name);
    FileList mapList("mapList", nullptr), bspList("bspList", nullptr);
    ASSERT_TRUE(mapList.setPathAndPattern(maps, "*.map").ok());
    ASSERT_TRUE(bspList.setPathAndPattern(maps, "*.bsp").ok());
    ASSERT_TRUE(bspList.setFileName("dm1.bsp").ok());
    QSignalSpy refilled(bspList.model(), &QAbstractItemModel::modelReset);
    for (int i = 2; i < 40; ++i) {
        touch(maps + QString("/dm%1.map").arg(i));
        if (i % 3 == 0)
            touch(maps + QString("/dm%1.bsp").arg(i));
        mapList.refresh();
    }
    EXPECT_EQ(itemsOf(mapList), listFiles(maps, "*.map"));
    bspList.refresh();
    EXPECT_EQ(itemsOf(bspList), listFiles(maps, "*.bsp"));
    EXPECT_EQ(refilled.count(), 0) << "the bot-file list took only its own rows";
    EXPECT_EQ(bspList.fileName(), "dm1.bsp");

    ASSERT_TRUE(QDir(maps).removeRecursively());
    mapList.refresh();
    bspList.refresh();
    EXPECT_EQ(mapList.count(), 0);
    EXPECT_EQ(bspList.count(), 0);
    EXPECT_TRUE(bspList.fileName().isEmpty());
    ASSERT_TRUE(QDir().mkdir(maps));
    touch(maps + "/dm9.map");
    mapList.refresh();
    EXPECT_EQ(itemsOf(mapList), QStringList({ "dm9.map" }));
}
