// The map list against what the maps folder holds: "&Refresh/Show All" shows it exactly, whatever
// the kernel's notices or the folder's time could tell, and a name that is no UTF-8 is listed
// beside its look-alikes and never built under another name.
#include "BuildRig.h"
#include "folders/FolderNotices.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace tessark;
using namespace tessark::testing;

namespace {

// Names as the file system spells them: some are no UTF-8.
QByteArray spelled(const QString& folder, const char* name)
{
    return QFile::encodeName(folder) + '/' + name;
}

void make(const QString& folder, const char* name)
{
    const int fd = ::open(spelled(folder, name).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
}

void remove(const QString& folder, const char* name)
{
    ASSERT_EQ(::unlink(spelled(folder, name).constData()), 0) << name;
}

void link(const QString& target, const QString& folder, const char* name)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), spelled(folder, name).constData()), 0);
}

// The folder's time as a copy that keeps times leaves it: the same whatever was added.
void setTimeBack(const QString& folder)
{
    const timespec times[2] = { { 1577836800, 0 }, { 1577836800, 0 } }; // 2020-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

QStringList itemsOf(const dialogs::FileList& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.text(i);
    return out;
}

// QTemporaryDir cannot remove a name that does not decode: the rig's maps folder is emptied by
// the bytes of its names first.
struct MapsEmptied {
    QString maps;
    ~MapsEmptied()
    {
        const QByteArray folder = QFile::encodeName(maps);
        if (DIR* dir = opendir(folder.constData())) {
            while (const dirent* entry = readdir(dir))
                if (entry->d_type != DT_DIR)
                    ::unlink((folder + '/' + entry->d_name).constData());
            closedir(dir);
        }
    }
};

class NoticesUsed {
public:
    explicit NoticesUsed(bool used) { platform::setFolderNoticesUsed(used); }
    ~NoticesUsed() { platform::setFolderNoticesUsed(true); }
};

const QString kUndecoded = QStringLiteral("x\uFFFD.map");

} // namespace

// What the notices do not tell (what a link leads to) and names that do not decode.
TEST(MapList, RefreshShowAllShowsWhatTheFolderHolds)
{
    using Step = std::function<void(const QString& maps, const QString& outside)>;
    const struct {
        const char* what;
        Step before, change;
        QStringList shown;
    } cases[] = {
        { .what = "a link whose target outside the folder comes later",
            .before = [](const QString& m, const QString& o) { link(o + "/later.map", m, "link.map"); },
            .change = [](const QString&, const QString& o) { make(o, "later.map"); },
            .shown = { "dm1.map", "link.map" } },
        { .what = "a link whose target in the folder is removed",
            .before =
                [](const QString& m, const QString&) {
                    make(m, "target.dat");
                    link(m + "/target.dat", m, "link.map");
                },
            .change = [](const QString& m, const QString&) { remove(m, "target.dat"); },
            .shown = { "dm1.map" } },
        { .what = "a link whose target outside the folder is removed",
            .before =
                [](const QString& m, const QString& o) {
                    make(o, "t.map");
                    link(o + "/t.map", m, "link.map");
                },
            .change = [](const QString&, const QString& o) { remove(o, "t.map"); },
            .shown = { "dm1.map" } },
        { .what = "two names that are no UTF-8 made",
            .before = [](const QString&, const QString&) {},
            .change =
                [](const QString& m, const QString&) {
                    make(m, "x\377.map");
                    make(m, "x\376.map");
                },
            .shown = { "dm1.map", kUndecoded, kUndecoded } },
        { .what = "of two names that are no UTF-8, one removed",
            .before = [](const QString&, const QString&) {},
            .change =
                [](const QString& m, const QString&) {
                    make(m, "x\377.map");
                    make(m, "x\376.map");
                    remove(m, "x\377.map");
                },
            .shown = { "dm1.map", kUndecoded } },
        { .what = "of two names that are no UTF-8 read before, one renamed",
            .before =
                [](const QString& m, const QString&) {
                    make(m, "x\377.map");
                    make(m, "x\376.map");
                },
            .change =
                [](const QString& m, const QString&) {
                    ASSERT_EQ(
                        ::rename(spelled(m, "x\376.map").constData(), spelled(m, "y.map").constData()), 0);
                },
            .shown = { "dm1.map", kUndecoded, "y.map" } },
        { .what = "a name that is no UTF-8 beside the one it looks like, that one removed",
            .before = [](const QString&, const QString&) {},
            .change =
                [](const QString& m, const QString&) {
                    make(m, "x\377.map");
                    make(m, "x\357\277\275.map");
                    remove(m, "x\357\277\275.map");
                },
            .shown = { "dm1.map", kUndecoded } },
    };
    for (const bool notices : { true, false }) {
        for (const auto& c : cases) {
            const NoticesUsed use(notices);
            BuildRig rig;
            const MapsEmptied emptied { rig.maps };
            const QString outside = rig.dir.filePath("outside");
            ASSERT_TRUE(QDir().mkdir(outside));
            c.before(rig.maps, outside);
            shell::MainWindow& f = rig.app.windows().mainWindow();
            f.refreshButton()->click();
            f.refreshButton()->click(); // watched from the second look on
            c.change(rig.maps, outside);
            f.refreshButton()->click();
            EXPECT_EQ(itemsOf(*f.mapList()), c.shown) << c.what << (notices ? "" : ", without notices");
        }
    }
}

// Without notices the folder's time tells what changed, and a time set back tells nothing: the
// refresh reads the folder, also once notices have become possible again.
TEST(MapList, RefreshShowAllShowsAMapAddedUnderAFolderTimeSetBack)
{
    for (const bool watchBack : { false, true }) {
        NoticesUsed none(false);
        BuildRig rig;
        shell::MainWindow& f = rig.app.windows().mainWindow();
        setTimeBack(rig.maps);
        f.refreshButton()->click();
        make(rig.maps, "dm2.map");
        setTimeBack(rig.maps);
        if (watchBack) {
            platform::setFolderNoticesUsed(true);
            f.mapList()->refresh(); // begins the watch
        }
        f.refreshButton()->click();
        EXPECT_EQ(itemsOf(*f.mapList()), QStringList({ "dm1.map", "dm2.map" }))
            << (watchBack ? "notices possible again" : "without notices");
    }
}

// The bot-file dialog's "&Refresh" is a user's refresh too.
TEST(MapList, TheBotFileListsRefreshShowsWhatTheFolderHolds)
{
    BuildRig rig;
    const QString outside = rig.dir.filePath("outside");
    ASSERT_TRUE(QDir().mkdir(outside));
    link(outside + "/later.bsp", rig.maps, "link.bsp");
    rig.app.openBotFileDialog();
    dialogs::BotFileDialog& b = *rig.app.windows().botFileDialog();
    b.refreshButton->click();
    b.refreshButton->click();
    make(outside, "later.bsp");
    b.refreshButton->click();
    EXPECT_EQ(itemsOf(*b.bspList), QStringList({ "dm1.bsp", "link.bsp" }));
}

// A name that is no UTF-8 names no file in a script: Build and Play Map refuse it with a box; its
// look-alike that is UTF-8 builds.
TEST(MapList, AMapWhoseNameIsNoUtf8IsRefusedAtBuild)
{
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        { .name = "x\377.map", .refused = true },
        { .name = "x\357\277\275.map", .refused = false },
    };
    for (const auto& c : cases) {
        BuildRig rig;
        const MapsEmptied emptied { rig.maps };
        make(rig.maps, c.name);
        shell::MainWindow& f = rig.app.windows().mainWindow();
        f.refreshButton()->click();
        ASSERT_TRUE(f.mapList()->setFileName(kUndecoded).ok());
        rig.app.toolbarClicked(shell::ToolbarButton::Build);
        const QByteArray built = bytesOf(rig.script());
        rig.app.toolbarClicked(shell::ToolbarButton::PlayMap);
        if (c.refused) {
            ASSERT_EQ(rig.presenter.texts().size(), 2) << rig.presenter.texts().join("|").toStdString();
            for (const QString& text : rig.presenter.texts())
                EXPECT_TRUE(text.contains(kUndecoded) && text.contains("not valid UTF-8"))
                    << text.toStdString();
            EXPECT_FALSE(QFile::exists(rig.script()));
            EXPECT_TRUE(rig.launcher.launches.empty());
        } else {
            EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
            EXPECT_TRUE(built.contains(QByteArray(c.name))) << built.constData();
            EXPECT_EQ(rig.launcher.launches.size(), 2u);
        }
    }
}
