/*
 * Checks the limits the console keeps before a script runs: which paths it takes as a script, how
 * long a line may be, and how much heap the parsed words need. The refusal cases expect exit code
 * 1, one exact message and empty output, which shows that not even the first line ran. The memory
 * case calls parseLine() directly and measures only in an AddressSanitizer build.
 */
#include "ConsoleProgram.h"
#include "LineParser.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace tessark::console;

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's runtime provides this function, so the declaration and its use stand under the
// same condition; other builds would not link.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

TEST(ConsoleLineParser, wordsOfTheLongestLineTakeModestMemory)
{
#ifdef __SANITIZE_ADDRESS__
    // The most words a line can hold: one letter and one blank each.
    std::string line;
    for (size_t i = 0; i < maxLineBytes / 2; ++i)
        line += "a ";
    // Read after the line is built, so that the text itself is not counted, only what parsing adds
    // and still holds.
    const size_t before = __sanitizer_get_current_allocated_bytes();
    const ParsedLine parsed = parseLine(line);
    const size_t held = __sanitizer_get_current_allocated_bytes() - before;
    ASSERT_EQ(parsed.words.size(), maxLineBytes / 2);
    // The assertion before it also keeps this division from dividing by zero. With 1048576 / 2 =
    // 524288 words, 48 bytes each allow 24 MiB in all.
    EXPECT_LE(held / parsed.words.size(), 48u) << held << " bytes for " << parsed.words.size() << " words";
#else
    GTEST_SKIP() << "the heap is measured through AddressSanitizer, which this build lacks";
#endif
}

// Whatever is named as the script, the console answers at once: a FIFO is not waited on, a device
// or a huge file is not read.
TEST_F(ConsoleProgram, refusesAScriptThatIsNotAScriptFileAtOnce)
{
    const QString fifo = m_game + QStringLiteral("/fifo.bat");
    // Nothing ever opens the FIFO for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = m_game + QStringLiteral("/huge.bat");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 65 << 20 is 68157440 bytes, 1 MiB over the limit of 64 MiB.
        ASSERT_TRUE(file.resize(qint64(65) << 20)); // sparse: nothing is written
    }
    const struct {
        QString script;
        QByteArray reason;
    } cases[] = {
        { .script = QStringLiteral("no-such.bat"), .reason = "No such file or directory" },
        { .script = m_temp.path(), .reason = "it is a folder, not a script file" },
        { .script = fifo, .reason = "it is a named pipe (FIFO), not a script file" },
        { .script = QStringLiteral("/dev/zero"), .reason = "it is a device, not a script file" },
        { .script = huge, .reason = "it is larger than 64 MiB, too large for a script" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const Run r = runConsole({ c.script }, {}, 5000);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "vantrel-console: cannot read \"" + c.script.toUtf8() + "\": " + c.reason + "\n");
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST_F(ConsoleProgram, refusesALineLongerThanOneMebibyteBeforeRunningAnything)
{
    const QByteArray q = "\"" + tool() + "\"";
    const int limit = static_cast<int>(maxLineBytes);
    const struct {
        const char* name;
        QByteArray script;
        QByteArray report; // empty: the script runs
    } cases[] = {
        { .name = "blanks up to the limit",
            .script = q + " first\r\n" + QByteArray(limit, ' ') + "\r\n" + q + " last\r\n",
            .report = "" },
        { .name = "one byte more",
            .script = q + " first\r\n" + QByteArray(limit + 1, ' ') + "\r\n" + q + " last\r\n",
            .report = "line 2 is longer than 1 MiB (1048577 bytes)" },
        { .name = "a 2 MiB word after an empty line",
            .script = q + " first\n\n" + q + " " + QByteArray(2 * limit, 'w') + "\n" + q + " last\n",
            .report
            = "line 3 is longer than 1 MiB (" + QByteArray::number(2 * limit + q.size() + 1) + " bytes)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run r = run(c.script);
        if (c.report.isEmpty()) {
            EXPECT_EQ(r.exitCode, 0);
            // The second line alone is a mebibyte of blanks, so a failure prints only the first
            // 200 bytes.
            EXPECT_TRUE(r.out.contains("\nfirst\n") && r.out.endsWith("\nlast\n"))
                << r.out.left(200).toStdString();
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        // The first line is valid in each refused script, so the whole script has to be checked
        // before any line starts.
        EXPECT_EQ(r.err, "vantrel-console: " + c.report + "; nothing in the script runs\n");
        EXPECT_TRUE(r.out.isEmpty()) << "ran: " << r.out.left(200).toStdString();
    }
}

} // namespace
