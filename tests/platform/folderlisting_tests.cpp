// What the file lists are given: which names a pattern takes, in which order, and when a folder
// read before is read again.
#include "folders/FilePattern.h"
#include "folders/FolderListings.h"
#include "folders/FolderNotices.h"
#include "folders/NameOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FolderAge.h"

using tessark::testing::age;

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

using namespace tessark::platform;

namespace {

// Checks folder listings against real folders, either with QDir's own listing from shownBefore as
// the measure or with names written out. The pattern and name order tests need strings alone. The
// others look at a folder, change it and look again, since the question is whether a reading kept
// from an earlier look is reused, caught up by changes or dropped. Their order of steps matters: a
// folder is filled, then given an older time by age, then looked at, and the second look begins
// the kernel's watch. NoticesUsed switches that watching for a whole test through a setting that
// outlives it, so it has to be put back.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// What the lists showed before they were made fast: QDir's sorted listing, one expression a
// pattern part.
QStringList shownBefore(const QString& folder, const QString& pattern)
{
    QStringList out;
    // Without QDir::Hidden names beginning with a dot stay out, and without QDir::System so do
    // links that lead to nothing.
    for (const QString& name :
        QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        for (const QString& part : pattern.split(';', Qt::SkipEmptyParts)) {
            // The expression made from a wildcard is anchored at both ends, so "*.map" does not
            // take "d.map.bak".
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(part.trimmed()),
                QRegularExpression::CaseInsensitiveOption);
            if (re.match(name).hasMatch()) {
                out << name;
                // A name that two parts take is listed once.
                break;
            }
        }
    }
    return out;
}

QStringList namesOf(const std::vector<ListedFile>& files)
{
    QStringList out;
    for (const ListedFile& f : files)
        out << f.name;
    return out;
}

// "+name" for a file that came, "-name" for one that went.
QStringList changesOf(const ListingUpdate& update)
{
    QStringList out;
    // Keeps the order in which the update gives the changes, so a test can check that too.
    for (const FileChange& c : update.changes)
        out << (c.came ? "+" : "-") + c.file.name;
    return out;
}

// The kernel's notices used or not while it lives.
class NoticesUsed {
public:
    explicit NoticesUsed(bool used) { setFolderNoticesUsed(used); }
    // Turns the notices on whatever they were before, so one of these inside another would end the
    // outer one's effect early.
    ~NoticesUsed() { setFolderNoticesUsed(true); }
};

} // namespace

TEST(FolderListing, ShowsTheSameFilesInTheSameOrderAsQDir)
{
    QTemporaryDir dir;
    for (const char* name : { "b.map", "A.map", "Zeta.MAP", "dm10.map", "dm2.map", "c.bsp", "d.map.bak",
             "e.map.", "\xc3\xa9t\xc3\xa9.map", ".hidden.map", "noext", "a b.map", "x.reg" })
        touch(dir.filePath(QString::fromUtf8(name)));
    // A folder whose name fits the pattern, to show that the kind of entry counts and not the name
    // alone. Of the two links below, the one to a file is listed and the one to nothing is not.
    QDir(dir.path()).mkdir("folder.map");
    QFile::link(dir.filePath("b.map"), dir.filePath("link.map"));
    QFile::link(dir.filePath("gone"), dir.filePath("broken.map"));
    for (const char* pattern : { "*.map", "*.MAP", "*.bsp", "*.map;*.bsp", " *.map ; *.reg ", "*", "*.*",
             "d?.map", "[ab]*", "*.map.", "nothing.*", "" }) {
        EXPECT_EQ(listFiles(dir.path(), pattern), shownBefore(dir.path(), pattern)) << pattern;
    }
    // Names written out as well, so that the test does not rest on QDir alone. Digits are compared
    // as signs and not as numbers, so "dm10" comes before "dm2".
    EXPECT_EQ(listFiles(dir.path(), "*.map"),
        QStringList({ "a b.map", "A.map", "b.map", "dm10.map", "dm2.map", "link.map", "Zeta.MAP",
            QString::fromUtf8("\xc3\xa9t\xc3\xa9.map") }));
}

TEST(FolderListing, NamesAlikeButForCaseComeInCaseOrder)
{
    QTemporaryDir dir;
    for (const char* name : { "a.map", "B.map", "A.map", "b.map" })
        touch(dir.filePath(name));
    // Case decides just between names that are otherwise alike: "a.map" stays before "B.map",
    // although a capital B has the lower code.
    EXPECT_EQ(listFiles(dir.path(), "*.map"), QStringList({ "A.map", "a.map", "B.map", "b.map" }));
}

TEST(FilePattern, takesTheNamesItsPartsDescribeWhateverTheirCase)
{
    // A star may stand for nothing, so "*.map" takes ".map", while a question mark is exactly one
    // letter, so "d?.map" does not take "dm1.map". "*.*" asks for a real dot and leaves "noext"
    // out. A pattern without parts takes no name.
    const struct {
        const char* pattern;
        const char* name; // UTF-8
        bool matches;
    } cases[] = {
        { .pattern = "*.map", .name = "dm1.MAP", .matches = true },
        { .pattern = "*.MAP", .name = "dm1.map", .matches = true },
        { .pattern = "*.map", .name = ".map", .matches = true },
        { .pattern = "*.map", .name = "map", .matches = false },
        { .pattern = "*.map", .name = "dm1.map.bak", .matches = false },
        { .pattern = "*.map", .name = "dm1xmap", .matches = false },
        { .pattern = "*.\xc3\x89T\xc3\x89", .name = "x.\xc3\xa9t\xc3\xa9", .matches = true },
        { .pattern = "*.\xc3\xa9t\xc3\xa9", .name = "x.ete", .matches = false },
        { .pattern = "*.map;*.bsp", .name = "a.BSP", .matches = true },
        { .pattern = " *.map ; *.reg ", .name = "a.reg", .matches = true },
        { .pattern = "*", .name = "noext", .matches = true },
        { .pattern = "*.*", .name = "noext", .matches = false },
        { .pattern = "*.*", .name = "a.b", .matches = true },
        { .pattern = "d?.map", .name = "DM.map", .matches = true },
        { .pattern = "d?.map", .name = "dm1.map", .matches = false },
        { .pattern = "[ab]*", .name = "B.map", .matches = true },
        { .pattern = "[ab]*", .name = "c.map", .matches = false },
        { .pattern = "", .name = "a.map", .matches = false },
        { .pattern = ";", .name = "a.map", .matches = false },
    };
    for (const auto& c : cases) {
        const FilePattern pattern(QString::fromUtf8(c.pattern));
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(pattern.matches(name), c.matches) << c.pattern << " on " << c.name;
        // The second form is given the name in lower case by its caller, and must come to the same
        // answer as the first.
        EXPECT_EQ(pattern.matches(name, name.toLower()), c.matches) << c.pattern << " on " << c.name;
    }
}

TEST(NameOrder, sortsCaseAsideThenByCasePastTheFirstSixteenLetters)
{
    // The sign "_" lies between the capitals and the small letters in ASCII, so "_a" before "A"
    // shows that lower case is what is compared. In the sixteen-letter case the first difference
    // is the seventeenth, "B" against "a": case aside a comes first, though by plain codes B
    // would.
    const struct {
        const char* what;
        QStringList names, sorted;
    } cases[] = {
        { .what = "none", .names = {}, .sorted = {} },
        { .what = "a name before the longer ones it begins",
            .names = { "dm10", "dm1.map", "dm1" },
            .sorted = { "dm1", "dm1.map", "dm10" } },
        { .what = "signs against letters, case aside",
            .names = { "b", "_a", "A" },
            .sorted = { "_a", "A", "b" } },
        { .what = "alike in the first sixteen letters",
            .names = { "abcdefghijklmnopB", "abcdefghijklmnopa" },
            .sorted = { "abcdefghijklmnopa", "abcdefghijklmnopB" } },
        { .what = "alike but for case past sixteen letters",
            .names = { "abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopQ" },
            .sorted = { "ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopQ", "abcdefghijklmnopq" } },
        { .what = "letters beyond ASCII after z",
            .names
            = { QString::fromUtf8("\xc3\xa9t\xc3\xa9"), QString::fromUtf8("\xc3\x89t\xc3\xa9"), "Zeta" },
            .sorted
            = { "Zeta", QString::fromUtf8("\xc3\x89t\xc3\xa9"), QString::fromUtf8("\xc3\xa9t\xc3\xa9") } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(sortedForList(c.names)), c.sorted) << c.what;
}

// The packed keys settle most comparisons: on many names alike in their first letters, the order
// is the plain comparison's.
TEST(NameOrder, keysGiveThePlainComparisonsOrder)
{
    const QString letters = QString::fromUtf8("aAbB_0.\xc3\xa9\xc3\x89z");
    QStringList names;
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        QString name;
        seed = seed * 1103515245 + 12345;
        // Lengths run from 0 to 21, so names end before, at and after the sixteenth letter.
        const int length = int(seed >> 16) % 22;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245 + 12345;
            // Mostly the same letter, so that many names share long beginnings.
            name += (seed >> 16) % 4 ? letters[0] : letters[int(seed >> 18) % letters.size()];
        }
        names << name;
    }
    std::vector<ListedFile> plain;
    // inListOrder works on names with their lower-case form beside them, so both are filled in
    // here.
    for (const QString& n : names)
        plain.push_back({ n, n.toLower(), {} });
    // Equal names may occur among the 3000, and std::sort may swap them, but that cannot be seen
    // in a list of their texts.
    std::sort(plain.begin(), plain.end(), inListOrder);
    EXPECT_EQ(namesOf(sortedForList(names)), namesOf(plain));
}

// A folder read ahead, or looked at before, is looked at again when it is shown: what changed
// since, even while it was being read, shows; so does a folder gone or put in its place.
TEST(FolderListing, aFolderReadBeforeShowsWhatItHoldsWhenLookedAt)
{
    // Each change is paired with what "*.map" must show afterwards, starting from a folder that
    // holds "dm1.map" alone.
    const struct {
        const char* what;
        std::function<void(const QString& folder)> change;
        QStringList shown;
    } cases[] = {
        { .what = "unchanged", .change = [](const QString&) {}, .shown = { "dm1.map" } },
        { .what = "a file added",
            .change = [](const QString& f) { touch(f + "/dm2.map"); },
            .shown = { "dm1.map", "dm2.map" } },
        { .what = "the file removed",
            .change = [](const QString& f) { QFile::remove(f + "/dm1.map"); },
            .shown = {} },
        { .what = "the folder replaced by another of its name",
            .change =
                [](const QString& f) {
                    // The path stays the same but leads to a new folder, so a reading kept under
                    // the path must not be taken for this one.
                    ASSERT_TRUE(QDir(f).removeRecursively());
                    ASSERT_TRUE(QDir().mkdir(f));
                    touch(f + "/dm3.map");
                },
            .shown = { "dm3.map" } },
        { .what = "the folder renamed away",
            .change = [](const QString& f) { ASSERT_TRUE(QDir().rename(f, f + ".old")); },
            .shown = {} },
        { .what = "the folder above renamed, another put in its place",
            .change =
                [](const QString& f) {
                    // The folder itself is left untouched here, only moved along with the one
                    // above it. Its own time and contents tell nothing; that the path now leads to
                    // another folder has to be noticed.
                    const QString above = QFileInfo(f).absolutePath();
                    ASSERT_TRUE(QDir().rename(above, above + ".old"));
                    ASSERT_TRUE(QDir().mkpath(f));
                    touch(f + "/dm4.map");
                },
            .shown = { "dm4.map" } },
    };
    // Read ahead, with the files of the pattern looked for or of another picked there too, or
    // not read ahead ("-"); or named on the reading thread, with the pattern ("named") or as no
    // folder at all ("nothing").
    for (const std::optional<QString>& ahead : { std::optional<QString>(), std::optional<QString>("*.map"),
             std::optional<QString>("*.bsp"), std::optional<QString>("-"), std::optional<QString>("named"),
             std::optional<QString>("nothing") }) {
        for (const auto& c : cases) {
            // Each of the thirty-six runs has its own folder, so that nothing kept from one run
            // can answer for the next.
            QTemporaryDir top;
            // Two levels deep, so that the folder above can be renamed without leaving the
            // temporary one.
            const QString folder = top.filePath("baseq3/maps");
            ASSERT_TRUE(QDir().mkpath(folder));
            touch(folder + "/dm1.map");
            // Comes after the file is made, because making it sets the folder's time anew.
            age(folder, 60);
            if (ahead == "-") { // looked at twice: watched
                for (int look = 0; look < 2; ++look)
                    ASSERT_EQ(listFiles(folder, "*.map"), QStringList({ "dm1.map" }));
            } else if (ahead == "named" || ahead == "nothing") {
                // The function may run on the other thread after this statement is over, so it
                // holds copies of the folder and the choice and no references.
                readFolderAhead([folder, named = ahead == "named"] {
                    return named ? FolderAhead { folder, QStringLiteral("*.map") } : FolderAhead {};
                });
            } else {
                // Without a value in ahead, the folder is read ahead with no pattern named.
                readFolderAhead(folder, ahead);
            }
            // Nothing waits for the reading asked for above, so the change may fall before, during
            // or after it, and the result must be the same.
            c.change(folder);
            EXPECT_EQ(listFiles(folder, "*.map"), c.shown)
                << c.what << ", " << ahead.value_or("read ahead").toStdString();
            // Looks once more through the other function; the first look must not have left a
            // wrong listing behind.
            EXPECT_EQ(namesOf(matchingFiles(folder, "*.map")), c.shown) << c.what;
        }
    }
}

// Without the kernel's notices, a folder still for a while is taken as it was read: its time says
// nothing was made in it since. With them, once watched, a change shows whatever the time says.
TEST(FolderListing, aChangeThatLeavesTheFoldersTimeShowsThroughTheNoticesAlone)
{
    for (const bool notices : { false, true }) {
        // Set before the folder is first looked at, so that both looks and the change fall under
        // the same setting.
        const NoticesUsed use(notices);
        QTemporaryDir dir;
        touch(dir.filePath("dm1.map"));
        age(dir.path(), 60);
        // The second look begins the watch.
        for (int look = 0; look < 2; ++look)
            ASSERT_EQ(listFiles(dir.path(), "*.map"), QStringList({ "dm1.map" }));
        struct stat before;
        ASSERT_EQ(stat(QFile::encodeName(dir.path()).constData(), &before), 0);
        // Making the file moves the folder's modification time on; the lines below put the old
        // times back, so the time gives the change away no more.
        touch(dir.filePath("dm2.map"));
        const struct timespec same[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), same, 0), 0);
        // Without notices "dm2.map" is expected to be missed. utimensat cannot set the change time
        // back, so this also says that the change time is not part of what is compared.
        EXPECT_EQ(listFiles(dir.path(), "*.map"),
            notices ? QStringList({ "dm1.map", "dm2.map" }) : QStringList({ "dm1.map" }))
            << (notices ? "with notices" : "by the stamp");
    }
}

// Either way, a look right after a change shows what the folder holds then: "&Refresh/Show All"
// pressed at once after a file was saved shows it.
class FolderListingEitherWay : public ::testing::TestWithParam<bool> {
protected:
    // The setting is a member, so it is in force before the test's body starts and is put back
    // after the body is over.
    FolderListingEitherWay()
        : m_use(GetParam())
    {
    }

private:
    NoticesUsed m_use;
};

TEST_P(FolderListingEitherWay, showsWhatTheFolderHoldsRightAfterEachChange)
{
    QTemporaryDir top;
    // Both lie in one temporary folder and so on one file system, which std::rename needs to move
    // files between them.
    const QString dir = top.filePath("maps"), aside = top.filePath("aside");
    ASSERT_TRUE(QDir().mkdir(dir));
    ASSERT_TRUE(QDir().mkdir(aside));
    touch(dir + "/dm1.map");
    age(dir, 60);
    ASSERT_EQ(listFiles(dir, "*"), QStringList({ "dm1.map" }));
    // std::rename replaces an existing target, as the step that renames over another file needs;
    // QFile::rename would refuse.
    const auto rename = [](const QString& from, const QString& to) {
        ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    // The steps build on each other: "c.bsp" becomes "C2.bsp", which then replaces "dm1.map",
    // which is later removed and made again. Leaving one out or moving it breaks those after it.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        { "files made",
            [&] {
                for (const char* n : { "b.map", "A.map", "c.bsp" })
                    touch(dir + "/" + n);
            } },
        { "a hidden file made", [&] { touch(dir + "/.hidden.map"); } },
        { "a folder made", [&] { ASSERT_TRUE(QDir(dir).mkdir("dir.map")); } },
        { "links made: to a file, to a folder, to nothing",
            [&] {
                ASSERT_TRUE(QFile::link(dir + "/b.map", dir + "/link.map"));
                ASSERT_TRUE(QFile::link(dir + "/dir.map", dir + "/dirlink.map"));
                ASSERT_TRUE(QFile::link(dir + "/gone", dir + "/broken.map"));
            } },
        { "a file removed", [&] { ASSERT_TRUE(QFile::remove(dir + "/A.map")); } },
        { "a file renamed within the folder", [&] { rename(dir + "/c.bsp", dir + "/C2.bsp"); } },
        { "a file renamed over another", [&] { rename(dir + "/C2.bsp", dir + "/dm1.map"); } },
        { "a hidden file renamed into view", [&] { rename(dir + "/.hidden.map", dir + "/shown.map"); } },
        { "a file renamed out of view", [&] { rename(dir + "/shown.map", dir + "/.gone.map"); } },
        { "a file moved in",
            [&] {
                // Made elsewhere first, so that the watched folder sees a file arrive by a move
                // and not by being created.
                touch(aside + "/in.map");
                rename(aside + "/in.map", dir + "/in.map");
            } },
        { "a file moved out", [&] { rename(dir + "/in.map", aside + "/out.map"); } },
        { "a file removed and made again",
            [&] {
                // Two changes to one name between two looks: taken in the wrong order, they would
                // leave the file missing from the list.
                ASSERT_TRUE(QFile::remove(dir + "/dm1.map"));
                touch(dir + "/dm1.map");
            } },
        { "a file made and removed",
            [&] {
                touch(dir + "/brief.map");
                ASSERT_TRUE(QFile::remove(dir + "/brief.map"));
            } },
    };
    for (const auto& step : steps) {
        step.change();
        // Nothing waits between the change and the look, and the measure is read from the disk
        // anew at each step.
        EXPECT_EQ(listFiles(dir, "*"), shownBefore(dir, "*")) << step.what;
    }
}

INSTANTIATE_TEST_SUITE_P(, FolderListingEitherWay, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "withNotices" : "byTheStamp"; });

// More changes between two looks than the kernel keeps notices of: the folder is read again.
TEST(FolderListing, moreChangesThanTheKernelKeepsAreReadAgain)
{
    int most = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> most;
    // If the limit cannot be read, most stays 0 and the test is skipped. It is skipped for a very
    // high limit too, as one file more than the limit has to be made.
    if (most <= 0 || most > 100000)
        GTEST_SKIP() << "the kernel keeps " << most << " notices";
    QTemporaryDir dir;
    listFiles(dir.path(), "*"); // the second look begins the watch
    // Generation 0 stands for a list that shows nothing yet; the call is made for the current
    // generation it brings back.
    const quint64 shown = listingSince(dir.path(), "*", 0, 0).generation;
    const QByteArray base = QFile::encodeName(dir.path()) + "/f";
    // Runs to most inclusive, which makes one file more than the queue holds notices, and each
    // file causes at least one.
    for (int i = 0; i <= most; ++i)
        ASSERT_EQ(
            ::close(::open((base + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)),
            0);
    // The caller takes as many changes as there are new files, so the whole list is not owed to
    // the caller's own limit.
    const ListingUpdate update = listingSince(dir.path(), "*", shown, std::size_t(most) + 1);
    EXPECT_TRUE(update.whole);
    EXPECT_EQ(update.files.size(), std::size_t(most) + 1);
}

// A list that shows one generation of a listing catches up by the changes since, those its
// pattern takes alone; one too far behind, or given a listing let go, is given all the files.
TEST(FolderListing, aListCatchesUpByTheChangesSinceTheGenerationItShows)
{
    QTemporaryDir dir;
    touch(dir.filePath("a.map"));
    touch(dir.filePath("b.bsp"));
    listFiles(dir.path(), "*"); // the second look begins the watch
    const ListingUpdate first = listingSince(dir.path(), "*.map", 0, 64);
    ASSERT_TRUE(first.whole);
    ASSERT_EQ(namesOf(first.files), QStringList({ "a.map" }));

    touch(dir.filePath("c.map"));
    touch(dir.filePath("d.bsp"));
    ASSERT_TRUE(QFile::remove(dir.filePath("a.map")));
    // For "*.map" this is an arrival alone: the old name was not in the list, so no departure is
    // told.
    ASSERT_TRUE(QFile::rename(dir.filePath("b.bsp"), dir.filePath("b.map")));
    const ListingUpdate next = listingSince(dir.path(), "*.map", first.generation, 64);
    ASSERT_FALSE(next.whole);
    // "d.bsp" is left out as the pattern does not take it, and the others stand in the order they
    // happened.
    EXPECT_EQ(changesOf(next), QStringList({ "+c.map", "-a.map", "+b.map" }));
    // With nothing changed, the answer is an empty list of changes and the same generation, not
    // all the files again.
    const ListingUpdate still = listingSince(dir.path(), "*.map", next.generation, 64);
    EXPECT_FALSE(still.whole);
    EXPECT_TRUE(still.changes.empty());
    EXPECT_EQ(still.generation, next.generation);

    for (int i = 0; i < 3; ++i)
        touch(dir.filePath(QString("e%1.map").arg(i)));
    // Three new files against the two changes the caller takes.
    const ListingUpdate many = listingSince(dir.path(), "*.map", next.generation, 2);
    EXPECT_TRUE(many.whole) << "more changes than the list takes";
    EXPECT_EQ(namesOf(many.files), shownBefore(dir.path(), "*.map"));

    // None of these names fits "*.map", yet they fill the folder's log and push older changes out
    // of it.
    for (int i = 0; i < 300; ++i)
        touch(dir.filePath(QString("f%1.bsp").arg(i)));
    EXPECT_TRUE(listingSince(dir.path(), "*.map", many.generation, 64).whole)
        << "the folder's log no longer reaches back";

    // Taken after the 300 files, so that the last check cannot fail over the log but depends on
    // the eight other folders.
    const quint64 kept = listingSince(dir.path(), "*.map", 0, 0).generation;
    QTemporaryDir others[8];
    for (const QTemporaryDir& other : others)
        listFiles(other.path(), "*");
    touch(dir.filePath("g.map"));
    const ListingUpdate after = listingSince(dir.path(), "*.map", kept, 64);
    EXPECT_TRUE(after.whole) << "past eight folders, the listing was let go";
    EXPECT_EQ(namesOf(after.files), shownBefore(dir.path(), "*.map"));
}
