// The Debian package: made by scripts/package.sh, accepted by lintian, holding what the install
// rules install, and installable on this machine as far as a test may go (a dry run of dpkg, the
// package's files unpacked into a throw-away root and run from there).
#include "Run.h"
#include "TessarkVersion.h"
#include "shell/HelpCommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

// Every file under `root`, as "./usr/..." paths the way dpkg-deb lists them.
QSet<QString> filesUnder(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << "." + it.next().mid(root.size());
    return files;
}

QSet<QString> filesOfPackage(const QString& listing)
{
    // "-rw-r--r-- root/root 1234 2026-12-18 12:00 ./usr/bin/vantrel"
    QSet<QString> files;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('d'))
            continue;
        files << line.section(' ', -1);
    }
    return files;
}

} // namespace

TEST(DebianPackage, BuildsPassesLintianHoldsTheInstallAndInstalls)
{
    for (const char* tool : { "cpack", "dpkg-deb", "dpkg-shlibdeps", "lintian", "dpkg" })
        if (!hasTool(tool))
            GTEST_SKIP()
                << tool
                << " is missing: the packaging tools are not installed (scripts/setup.sh installs them)";

    const Ran made = run("bash",
        { TESSARK_SOURCE_DIR "/scripts/package.sh", "--build-dir", TESSARK_PACKAGE_BUILD_DIR, "--out",
            TESSARK_PACKAGE_OUT_DIR },
        std::nullopt, 1100 * 1000);
    ASSERT_TRUE(made.finished) << "package.sh did not end in time";
    ASSERT_EQ(made.status, 0) << made.out.toStdString() << made.err.toStdString();
    EXPECT_TRUE(made.out.contains("lintian: no errors")) << made.out.toStdString();
    EXPECT_FALSE(made.out.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)));
    // The plug-ins' folder is private: nothing for ldconfig, and no maintainer script that would
    // keep a removed package in state "rc".
    EXPECT_FALSE(made.out.contains("maintscript-calls-ldconfig")) << made.out.toStdString();

    const QStringList debs
        = QDir(TESSARK_PACKAGE_OUT_DIR).entryList({ "tessark_" TESSARK_VERSION "_*.deb" }, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << debs.join(' ').toStdString();
    const QString deb = QDir(TESSARK_PACKAGE_OUT_DIR).filePath(debs[0]);

    // The package holds exactly what the install rules install (a second plug-in module too).
    QTemporaryDir staged;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", staged.path());
    const Ran installed = run("cmake", { "--install", TESSARK_PACKAGE_BUILD_DIR }, env);
    ASSERT_EQ(installed.status, 0) << installed.err.toStdString();
    const Ran contents = run("dpkg-deb", { "--contents", deb });
    ASSERT_EQ(contents.status, 0) << contents.err.toStdString();
    const QSet<QString> packaged = filesOfPackage(contents.out);
    EXPECT_EQ(packaged, filesUnder(staged.path()));
    for (const char* file : { "./usr/bin/vantrel", "./usr/bin/vantrel-console", "./usr/bin/radiant-host",
             "./usr/lib/tessark/TessarkPlugin.so", "./usr/share/tessark/TESSARK.chm",
             "./usr/share/applications/net.tessark.Vantrel.desktop", "./usr/share/man/man1/vantrel.1.gz",
             "./usr/share/doc/tessark/copyright" })
        EXPECT_TRUE(packaged.contains(QString::fromLatin1(file))) << file;

    // The libraries come from the binaries; what is only started at run time is named.
    const Ran info = run("dpkg-deb", { "--info", deb });
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    for (const char* script : { "preinst", "postinst", "prerm", "postrm", "triggers" })
        EXPECT_FALSE(info.out.contains(QRegularExpression(QStringLiteral("\\s%1\\s").arg(script))))
            << script << "\n"
            << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(" control ")) << info.out.toStdString();

    const Ran fields = run("dpkg-deb", { "--field", deb, "Depends", "Recommends", "Version" });
    EXPECT_TRUE(fields.out.contains("libqt6widgets6")) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains("libglib2.0-0")) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains("xdg-utils")) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains("Recommends: xchm | kchmviewer")) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains("Version: " TESSARK_VERSION "\n")) << fields.out.toStdString();

    if (geteuid() == 0) {
        const Ran dry = run("dpkg", { "--dry-run", "-i", deb });
        EXPECT_EQ(dry.status, 0) << dry.out.toStdString() << dry.err.toStdString();
    } else {
        ADD_FAILURE() << "dpkg -i --dry-run needs root; run the tests as root (as CI does)";
    }

    // Unpacked into a root of its own, the programs run and find their files.
    QTemporaryDir root;
    ASSERT_EQ(run("dpkg-deb", { "-x", deb, root.path() }).status, 0);
    const Ran version = run(root.filePath("usr/bin/vantrel"), { "--version" });
    EXPECT_EQ(version.out, "Vantrel " TESSARK_VERSION "\n") << version.err.toStdString();
    EXPECT_EQ(run(root.filePath("usr/bin/vantrel-console"), { "--version" }).status, 0);
    EXPECT_EQ(run(root.filePath("usr/bin/radiant-host"), { "--version" }).status, 0);
    QSettings service(
        root.filePath("usr/share/dbus-1/services/net.tessark.Vantrel.service"), QSettings::IniFormat);
    EXPECT_EQ(service.value("D-BUS Service/Exec").toString(), "/usr/bin/vantrel");
    EXPECT_EQ(shell::findHelpFile(root.filePath("usr/bin"), "TESSARK.chm"),
        QDir::cleanPath(root.filePath("usr/share/tessark/TESSARK.chm")));
    const Ran host = run(root.filePath("usr/bin/radiant-host"),
        { "--plugin", root.filePath("usr/lib/tessark/TessarkPlugin.so"), "--no-listen" });
    EXPECT_EQ(host.status, 0) << host.err.toStdString();
    EXPECT_FALSE(host.err.contains("radiant-host:"))
        << "the packaged plug-in loads: " << host.err.toStdString();
}

namespace {

// The README's command that installs the package, the line after the one that makes it.
QString readmeInstallLine()
{
    QFile readme(TESSARK_SOURCE_DIR "/README.md");
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch line
        = QRegularExpression("^    bash scripts/package.sh\n    (.+)$", QRegularExpression::MultilineOption)
              .match(QString::fromUtf8(readme.readAll()));
    return line.hasMatch() ? line.captured(1) : QString();
}

} // namespace

// A fresh Debian 12, in a root shell as the machine comes (no sudo), installing the package with
// the README's line, recommends on, as a user does: the terminal that comes with it must start and
// run a script (listed after other dependencies, the terminal alternative was settled by a
// recommended package's pick, zutty, which dies without its fonts). The README's removal leaves
// nothing of the package behind.
TEST(DebianPackage, InAFreshDebian12RootInstallsAsTheReadmeSaysRunsTheScriptAndRemovesCleanly)
{
    if (!hasTool("mmdebstrap"))
        GTEST_SKIP() << "mmdebstrap is missing (apt-get install mmdebstrap): no fresh root can be made";
    if (geteuid() != 0)
        GTEST_SKIP() << "a fresh root is made with chroot, which needs root";
    if (run("getent", { "hosts", "deb.debian.org" }).status != 0)
        GTEST_SKIP() << "deb.debian.org cannot be reached: a fresh root needs the Debian archive";
    const QStringList debs
        = QDir(TESSARK_PACKAGE_OUT_DIR).entryList({ "tessark_" TESSARK_VERSION "_*.deb" }, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << "the package is made by the test before";
    const QString deb = QDir(TESSARK_PACKAGE_OUT_DIR).filePath(debs[0]);
    const QString line = readmeInstallLine();
    ASSERT_TRUE(line.startsWith("apt-get install ./dist/"))
        << "the README's install line: " << line.toStdString();

    // The root is made in a temporary folder and removed again ("/dev/null": no image is kept).
    const Ran made = run("mmdebstrap",
        { "--variant=apt", "--mode=root",
            "--customize-hook=sh '" TESSARK_SOURCE_DIR "/tests/install/fresh_root_hook.sh' \"$1\" '" + deb
                + "' '" + line + "'",
            "bookworm", "/dev/null", "http://deb.debian.org/debian" },
        std::nullopt, 600 * 1000);
    ASSERT_TRUE(made.finished) << "mmdebstrap did not end in time";
    ASSERT_EQ(made.status, 0) << made.out.toStdString() << made.err.toStdString();
    const QString all = made.out + made.err;
    const QRegularExpressionMatch terminal
        = QRegularExpression("^terminal: (.*)$", QRegularExpression::MultilineOption).match(all);
    ASSERT_TRUE(terminal.hasMatch()) << all.toStdString();
    EXPECT_TRUE(QStringList({ "/usr/bin/lxterm", "/usr/bin/uxterm", "/usr/bin/koi8rxterm" })
                    .contains(terminal.captured(1)))
        << "x-terminal-emulator is xterm's: " << terminal.captured(1).toStdString();
    EXPECT_TRUE(all.contains("terminal status: 0\n")) << all.toStdString();
    EXPECT_TRUE(all.contains("script output: vantrel-console " TESSARK_VERSION "\n")) << all.toStdString();
    // dpkg forgets a removed package that has neither configuration files nor a postrm.
    EXPECT_TRUE(all.contains("after remove: unknown\n")) << all.toStdString();
}
