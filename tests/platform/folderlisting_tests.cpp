// What the file lists are given: which names a pattern takes, in which order, and when a folder
// read before is read again.
#include "FilePattern.h"
#include "FolderListings.h"
#include "NameOrder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FolderAge.h"

using tessark::testing::age;

#include <algorithm>
#include <functional>

using namespace tessark::platform;

namespace {

// Making a file also gives its folder a new modification time, which the tests of folders read
// ahead depend on. A failed ASSERT leaves only this helper, not the test that called it.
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
    // The filter asks for neither Hidden nor System, so dot files and links to nothing stay out,
    // while a link to an existing file is listed.
    for (const QString& name :
        QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // Parts are trimmed, so " *.map ; *.reg " works like "*.map;*.reg". An empty pattern has
        // no parts and therefore shows nothing.
        for (const QString& part : pattern.split(';', Qt::SkipEmptyParts)) {
            // The expression made from a wildcard is anchored at both ends, so hasMatch asks for
            // the whole name: "*.map" does not take "d.map.bak".
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(part.trimmed()),
                QRegularExpression::CaseInsensitiveOption);
            if (re.match(name).hasMatch()) {
                out << name;
                // Stop at the first part that fits, or a name that two parts describe would be
                // listed twice.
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

} // namespace

TEST(FolderListing, ShowsTheSameFilesInTheSameOrderAsQDir)
{
    QTemporaryDir dir;
    for (const char* name : { "b.map", "A.map", "Zeta.MAP", "dm10.map", "dm2.map", "c.bsp", "d.map.bak",
             "e.map.", "\xc3\xa9t\xc3\xa9.map", ".hidden.map", "noext", "a b.map", "x.reg" })
        touch(dir.filePath(QString::fromUtf8(name)));
    // A folder, a link to a file and a link to nothing all get names ending in ".map"; of the
    // three only link.map may show.
    QDir(dir.path()).mkdir("folder.map");
    QFile::link(dir.filePath("b.map"), dir.filePath("link.map"));
    QFile::link(dir.filePath("gone"), dir.filePath("broken.map"));
    for (const char* pattern : { "*.map", "*.MAP", "*.bsp", "*.map;*.bsp", " *.map ; *.reg ", "*", "*.*",
             "d?.map", "[ab]*", "*.map.", "nothing.*", "" }) {
        EXPECT_EQ(listFiles(dir.path(), pattern), shownBefore(dir.path(), pattern)) << pattern;
    }
    // The list is also written out, so that the test does not rest on QDir alone. Digits compare
    // as characters, which puts dm10 before dm2, and a space sorts before a dot, which puts "a
    // b.map" before "A.map".
    EXPECT_EQ(listFiles(dir.path(), "*.map"),
        QStringList({ "a b.map", "A.map", "b.map", "dm10.map", "dm2.map", "link.map", "Zeta.MAP",
            QString::fromUtf8("\xc3\xa9t\xc3\xa9.map") }));
}

TEST(FolderListing, NamesAlikeButForCaseComeInCaseOrder)
{
    QTemporaryDir dir;
    for (const char* name : { "a.map", "B.map", "A.map", "b.map" })
        touch(dir.filePath(name));
    // Plain character order would give A, B, a, b. Here the letter decides first and case only
    // between names otherwise equal, with the capital in front. The four files need a file system
    // that tells case apart.
    EXPECT_EQ(listFiles(dir.path(), "*.map"), QStringList({ "A.map", "a.map", "B.map", "b.map" }));
}

TEST(FilePattern, takesTheNamesItsPartsDescribeWhateverTheirCase)
{
    // The star may stand for nothing, so "*.map" takes ".map"; the question mark stands for
    // exactly one character, so "d?.map" takes "DM.map" but not "dm1.map". The dot is literal, as
    // "dm1xmap" shows.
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
        // This form is handed the lowered name as well and must give the same answer as the one
        // that gets the name alone.
        EXPECT_EQ(pattern.matches(name, name.toLower()), c.matches) << c.pattern << " on " << c.name;
    }
}

TEST(NameOrder, sortsCaseAsideThenByCasePastTheFirstSixteenLetters)
{
    // "_a" before "A" shows that lowered letters are compared: the underscore (0x5F) lies below
    // "a" (0x61) but above "A" (0x41). Likewise "dm1.map" precedes "dm10" because a dot is below a
    // digit. The long names share sixteen letters, so the seventeenth has to decide.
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
    // The seed is fixed and unsigned arithmetic wraps around, so each run sorts the same 3000
    // names and a failure can be repeated.
    quint32 seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        QString name;
        seed = seed * 1103515245 + 12345;
        // Lengths run from 0 to 21, which gives empty names as well as names that go on past
        // sixteen letters.
        const int length = int(seed >> 16) % 22;
        for (int k = 0; k < length; ++k) {
            // Bits 16 and 17 pick the common letter three times in four. Otherwise both are zero,
            // so the index is taken from bit 18 upwards; from bit 16 it would be a multiple of
            // four and, modulo the ten letters, reach only even places.
            seed = seed * 1103515245 + 12345;
            // Mostly the same letter, so that many names share long beginnings.
            name += (seed >> 16) % 4 ? letters[0] : letters[int(seed >> 18) % letters.size()];
        }
        names << name;
    }
    std::vector<ListedFile> plain;
    for (const QString& n : names)
        plain.push_back({ n, n.toLower() });
    // Some names come up more than once and std::sort may swap such twins, but they read alike, so
    // the two lists still compare equal.
    std::sort(plain.begin(), plain.end(), inListOrder);
    EXPECT_EQ(namesOf(sortedForList(names)), namesOf(plain));
}

// A folder read ahead is looked at again when it is shown: what changed since, even while it was
// being read, shows.
TEST(FolderListing, aFolderReadAheadShowsWhatItHoldsWhenLookedAt)
{
    // Each change runs between the reading ahead and the first listing, so a listing served from
    // the old reading alone would show dm1.map in all the rows.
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
                    // The path stays the same while the folder behind it is a new one, so a
                    // reading kept by path must not pass for the new folder's. An ASSERT in here
                    // leaves only the lambda.
                    ASSERT_TRUE(QDir(f).removeRecursively());
                    ASSERT_TRUE(QDir().mkdir(f));
                    touch(f + "/dm3.map");
                },
            .shown = { "dm3.map" } },
    };
    for (const auto& c : cases) {
        // A new parent for each case keeps one case's files and readings away from the next, and
        // lets the folder inside be removed and made again.
        QTemporaryDir top;
        const QString folder = top.filePath("maps");
        ASSERT_TRUE(QDir().mkdir(folder));
        touch(folder + "/dm1.map");
        // This has to follow touch, since making dm1.map gives the folder a fresh time.
        age(folder, 60);
        readFolderAhead(folder);
        c.change(folder);
        EXPECT_EQ(listFiles(folder, "*.map"), c.shown) << c.what;
        EXPECT_EQ(namesOf(matchingFiles(folder, "*.map")), c.shown) << c.what;
    }
}

// A folder still for a while is taken as it was read: its time says nothing was made in it since.
TEST(FolderListing, aStillFolderIsNotReadAgain)
{
    QTemporaryDir dir;
    touch(dir.filePath("dm1.map"));
    age(dir.path(), 60);
    ASSERT_EQ(listFiles(dir.path(), "*.map"), QStringList({ "dm1.map" }));
    struct stat before;
    // The times are taken after the first listing and before dm2.map is made, so they are the ones
    // the folder had when it was read.
    ASSERT_EQ(stat(QFile::encodeName(dir.path()).constData(), &before), 0);
    touch(dir.filePath("dm2.map"));
    const struct timespec same[2] = { before.st_atim, before.st_mtim };
    // Making dm2.map moved the folder's modification time; this puts the old one back. The status
    // change time cannot be set and moves on, so the expectation below also shows that it does not
    // cause a new reading.
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), same, 0), 0);
    // dm2.map is on the disk by now, so its absence proves that the earlier reading was used.
    EXPECT_EQ(listFiles(dir.path(), "*.map"), QStringList({ "dm1.map" }));
}
