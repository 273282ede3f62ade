// What the start and the exit do with a settings file that cannot be used as it is.
#include "Fakes.h"
#include "FileBytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace tessark;
using namespace tessark::testing;

// Changes the file's permissions before the start and checks that neither the start nor the exit
// alters its bytes. An unreadable file is reported at once, a read-only one loads normally and is
// refused at the exit.
TEST(StoreAtStart, AnUnreadableOrReadOnlyFileIsNamedAndNeverWrittenOver)
{
    struct Case {
        const char* name;
        QFileDevice::Permissions mode;
        const char* atStart; // the start's box, or nothing
        const char* atExit; // the exit's refusal
    };
    const Case cases[] = {
        { .name = "unreadable",
            .mode = QFileDevice::WriteOwner,
            .atStart = "Vantrel cannot read its settings file",
            .atExit = "its owner may not read it" },
        { .name = "read-only",
            .mode = QFileDevice::ReadOwner | QFileDevice::ReadGroup,
            .atStart = nullptr,
            .atExit = "the file is read-only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.seedPaths();
        rig.touch(rig.maps + "/dm1.map");
        const QByteArray before = bytesOf(rig.store->file());
        // The mode is set last, after the seeding and the copy of the bytes, which both need
        // normal access.
        QFile::setPermissions(rig.store->file(), c.mode);
        auto& app = rig.start();
        if (c.atStart) {
            ASSERT_EQ(rig.presenter.shown.size(), 1u);
            EXPECT_TRUE(rig.presenter.texts()[0].startsWith(c.atStart))
                << rig.presenter.texts()[0].toStdString();
            EXPECT_TRUE(rig.settingsDialogShown());
        } else {
            EXPECT_TRUE(rig.mainShown());
        }
        app.unloadMainWindow();
        // All boxes are joined because the unreadable case already has one from the start, so the
        // refusal is not at a fixed place.
        EXPECT_TRUE(rig.presenter.texts().join("|").contains(c.atExit))
            << rig.presenter.texts().join("|").toStdString();
        // Reading is allowed again first, or the comparison could not open the file.
        QFile::setPermissions(rig.store->file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(bytesOf(rig.store->file()), before);
        EXPECT_FALSE(QFileInfo::exists(rig.store->file() + ".new"));
    }
}

TEST(StoreAtStart, APathLongerThanAPathCanBeIsRefusedAtOnce)
{
    Rig rig;
    rig.seedPaths();
    // 1 << 20 gives 1,048,576 letters between the two slashes.
    EXPECT_TRUE(rig.store->saveSetting("MAIN", "Quake3path", "/" + QString(1 << 20, u'a') + "/").ok());
    rig.start(); // its time is bench/waits_bench's
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    const QString said = rig.presenter.texts()[0];
    EXPECT_TRUE(said.contains("longer than a path can be")) << said.left(300).toStdString();
    EXPECT_LT(said.size(), 1000) << "the box shows the start of the path, not a mebibyte of it";
    EXPECT_TRUE(rig.settingsDialogShown());
}

TEST(StoreAtStart, AHardLinkedFileCutInItsSaveIsPutBackWithABox)
{
    Rig rig;
    rig.seedPaths();
    rig.touch(rig.maps + "/dm1.map");
    const QString file = rig.store->file();
    const QByteArray old = bytesOf(file);
    // Both names now lead to the same file. The repair has to write into it, since replacing it
    // under one name would leave ".linked" with the cut text.
    ASSERT_EQ(
        ::link(QFile::encodeName(file).constData(), QFile::encodeName(file + ".linked").constData()), 0);
    // The crash came while the save wrote the file itself: its old text waits beside it.
    QFile kept(file + ".old");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(old);
    kept.close();
    QFile cut(file);
    // Truncating keeps the file itself, so both names now show just the first ten bytes.
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(old.left(10));
    cut.close();
    rig.start();
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    EXPECT_TRUE(rig.presenter.texts()[0].contains("was cut short")) << rig.presenter.texts()[0].toStdString();
    // Once the text is back, the start goes on as usual instead of asking for the paths.
    EXPECT_TRUE(rig.mainShown());
    EXPECT_EQ(bytesOf(file), old);
    EXPECT_EQ(bytesOf(file + ".linked"), old);
}
