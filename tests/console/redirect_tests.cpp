/*
 * Runs the console on short scripts and checks where a tool's output ends up: in a file named by >
 * or >>, directly on the console's own standard output, or cut short by a full disk. The expected
 * bytes come from fill(), which repeats the tool's k % 251 sequence, so a lost, shifted or changed
 * byte shows up. The disk case mounts a tiny tmpfs inside the game folder and is skipped where
 * mounting fails.
 */
#include "ConsoleProgram.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

// What the stand-in tool's "--fill N" writes.
QByteArray fill(int size)
{
    QByteArray bytes(size, '\0');
    // The period of 251 does not divide the usual power-of-two buffer sizes, so a dropped or
    // doubled block shifts the pattern: 4096 % 251 is 80, not 0.
    for (int k = 0; k < size; ++k)
        bytes[k] = static_cast<char>(k % 251);
    return bytes;
}

TEST_F(ConsoleProgram, copiesARedirectedOutputByteForByte)
{
    const QByteArray q = "\"" + tool() + "\"";
    // The second line has no blank before >>, yet 1000 must stay whole as the tool's argument. If
    // its last digit were taken for a stream number, only 100 bytes would be appended.
    const QByteArray lines[] = { q + " --fill 3000000 >big.txt", q + " --fill 1000>>big.txt" };
    const Run r = run(lines[0] + "\r\n" + lines[1] + "\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, game() + ">" + lines[0] + "\n" + game() + ">" + lines[1] + "\n");
    const QByteArray big = readGameFile("big.txt");
    EXPECT_EQ(big.size(), 3001000);
    // The pattern starts again at 0 for the appended run, where one long run would go on with
    // 3000000 % 251 = 48. Comparing inside EXPECT_TRUE keeps a failure from printing megabytes.
    EXPECT_TRUE(big == fill(3000000) + fill(1000)) << "the bytes differ";
}

// Without a redirection the tool writes to the console's own output, not through it.
TEST_F(ConsoleProgram, aToolWithoutRedirectionWritesToTheConsolesOutputItself)
{
    // readlink prints what its own standard output is. Behind a pipe held by the console it would
    // print a pipe's name instead of the path of console.out.
    writeScript("readlink /proc/self/fd/1\r\n");
    const QString outFile = m_game + QStringLiteral("/console.out");
    QProcess process;
    process.setWorkingDirectory(m_game);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(outFile);
    process.start(QStringLiteral(VANTREL_CONSOLE), { QStringLiteral("tessark.bat") });
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(readGameFile("console.out").endsWith("\n" + outFile.toUtf8() + "\n"))
        << readGameFile("console.out").toStdString();
}

// A tmpfs of 64 KiB at `dir`, gone again with the object.
class SmallDisk {
public:
    explicit SmallDisk(const QString& dir)
        : m_dir(QFile::encodeName(dir))
    {
        if (!QDir().mkpath(dir))
            m_error = "cannot make the folder";
        else if (mount("tessark-small", m_dir.constData(), "tmpfs", 0, "size=64k") != 0)
            m_error = std::strerror(errno);
    }
    ~SmallDisk()
    {
        // An empty m_error means the mount succeeded, so only then is there something to unmount.
        // MNT_DETACH takes the mount out of the tree even while a file on it is still open.
        if (m_error.empty())
            umount2(m_dir.constData(), MNT_DETACH);
    }
    const std::string& error() const { return m_error; }

private:
    QByteArray m_dir;
    std::string m_error;
};

TEST_F(ConsoleProgram, reportsARedirectionTheDiskCannotHoldAsAFailureOfItsLine)
{
    const SmallDisk disk(m_game + QStringLiteral("/full"));
    if (!disk.error().empty())
        GTEST_SKIP() << "cannot mount a small tmpfs here (it needs root): " << disk.error();

    const QByteArray q = "\"" + tool() + "\"";
    const int written = 1000000; // far more than 64 KiB; a tool blocked on its pipe would hang here
    const struct {
        const char* name;
        QByteArray arguments;
        // The tool's own failure wins over the failed write: 3 stays 3, while a tool that
        // succeeded gives 1.
        int status;
        QByteArray toolReport; // what the console says of the tool's own end, if anything
    } cases[] = {
        { .name = "the tool succeeds", .arguments = "", .status = 1, .toolReport = "" },
        { .name = "the tool fails too",
            .arguments = " --exit 3",
            .status = 3,
            .toolReport = q + " exited with status 3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray line
            = q + " --fill " + QByteArray::number(written) + c.arguments + " >>full/junk.txt";
        const QByteArray script = q + " first\r\n" + line + "\r\n" + q + " last\r\n";
        for (const bool stopOnError : { true, false }) {
            SCOPED_TRACE(stopOnError ? "--stop-on-error" : "going on");
            // The line appends, so a file left from the previous round would still fill the disk.
            // With 65536 old bytes and no room, all 1000000 would be lost while the check below
            // expects 934464.
            QFile::remove(m_game + QStringLiteral("/full/junk.txt"));
            const Run r = stopOnError ? runStoppingOnError(script) : run(script);
            const QByteArray kept = readGameFile("full/junk.txt");
            EXPECT_GT(kept.size(), 0);
            EXPECT_LT(kept.size(), written);
            EXPECT_TRUE(kept == fill(kept.size())) << "what reached the file is not the tool's output";

            EXPECT_TRUE(r.err.contains("vantrel-console: line 2: the output could not be written to "
                                       "\"full/junk.txt\": No space left on device ("
                + QByteArray::number(written - kept.size()) + " bytes lost): " + line + "\n"))
                << r.err.toStdString();
            // An empty toolReport is contained in every text, so this only tests the case where
            // the tool itself fails.
            EXPECT_TRUE(r.err.contains(c.toolReport)) << r.err.toStdString();
            // A pipe closed early would end the tool by SIGPIPE, so its output has to be read to
            // the end even after the disk is full.
            EXPECT_FALSE(r.err.contains("signal")) << r.err.toStdString();
            EXPECT_EQ(r.err.count("could not be written"), 1) << "reported once";
            if (stopOnError) {
                EXPECT_EQ(r.exitCode, c.status);
                EXPECT_TRUE(r.err.contains("line 2 failed with status " + QByteArray::number(c.status)))
                    << r.err.toStdString();
                // The leading line break tells the tool's output from the echoed command, which
                // also ends in "last" but has the tool's path before it.
                EXPECT_FALSE(r.out.contains("\nlast\n")) << r.out.toStdString();
            } else {
                EXPECT_EQ(r.exitCode, 0);
                EXPECT_TRUE(r.out.endsWith("\nlast\n")) << r.out.toStdString();
            }
        }
    }
}

} // namespace
