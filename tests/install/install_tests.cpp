// cmake --install into a temporary prefix: the tree a Linux desktop expects, valid for its
// validators, every manual page rendering cleanly, and the installed programs finding their files.
#include "FileBytes.h"
#include "Run.h"
#include "TessarkVersion.h"
#include "shell/HelpCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

// One install for the whole suite: it copies the build's programs, so it is made once.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The result is only stored here; SetUp() checks it before each test. Deleting the
        // QTemporaryDir in TearDownTestSuite() removes the whole installed tree.
        s_prefix = new QTemporaryDir;
        s_install = run("cmake", { "--install", TESSARK_BUILD_DIR, "--prefix", s_prefix->path() });
    }
    static void TearDownTestSuite()
    {
        delete s_prefix;
        s_prefix = nullptr;
    }
    // A fatal failure in SetUp() makes GoogleTest skip the test's body, so no test looks at a tree
    // that was not fully installed.
    void SetUp() override
    {
        ASSERT_TRUE(s_install.finished);
        ASSERT_EQ(s_install.status, 0) << s_install.err.toStdString();
    }
    static QString at(const QString& relative) { return s_prefix->filePath(relative); }

    // A pointer, so that the folder is made when the suite starts and removed when it ends, not at
    // program start and exit.
    static inline QTemporaryDir* s_prefix = nullptr;
    static inline Ran s_install;
};

} // namespace

TEST_F(Installed, TheTreeHoldsProgramsPlugInHelpManualAndLicence)
{
    const QString lib = TESSARK_INSTALL_LIBDIR;
    for (const char* program : { "bin/vantrel", "bin/vantrel-console", "bin/radiant-host" }) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(QFileInfo(at(QString::fromLatin1(program))).isExecutable());
    }
    const QString files[] = {
        lib + "/tessark/TessarkPlugin.so",
        "share/tessark/TESSARK.chm",
        "share/dbus-1/services/net.tessark.Vantrel.service",
        "share/applications/net.tessark.Vantrel.desktop",
        "share/metainfo/net.tessark.Vantrel.metainfo.xml",
        "share/icons/hicolor/scalable/apps/net.tessark.Vantrel.svg",
        "share/man/man1/vantrel.1.gz",
        "share/man/man1/vantrel-console.1.gz",
        "share/man/man1/radiant-host.1.gz",
        "share/doc/tessark/copyright",
        "share/doc/tessark/changelog.gz",
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(QFileInfo(at(file)).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(at("bin/TESSARK.chm"))) << "the help file lives in share/tessark";
    EXPECT_TRUE(textOf(at("share/doc/tessark/copyright")).contains("License: GPL-2+"));

    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        SCOPED_TRACE(size);
        // Both places of %1 take the size, so 16 gives "16x16". An image that is absent or cannot
        // be decoded is null, and the size check then makes sure the picture's pixels match the
        // folder it lies in.
        const QImage png(
            at(QStringLiteral("share/icons/hicolor/%1x%1/apps/net.tessark.Vantrel.png").arg(size)));
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.size(), QSize(size, size));
    }
}

TEST_F(Installed, TheServiceFileStartsTheInstalledVantrel)
{
    // D-Bus service files have INI syntax, so QSettings can read them with the section as the
    // group.
    QSettings service(at("share/dbus-1/services/net.tessark.Vantrel.service"), QSettings::IniFormat);
    service.beginGroup("D-BUS Service");
    EXPECT_EQ(service.value("Name").toString(), "net.tessark.Vantrel");
    const QString exec = service.value("Exec").toString();
    // Exec must hold the full path below the temporary prefix, so the service file has to follow
    // the prefix given at install time. The run below uses that value itself, as the bus would.
    EXPECT_EQ(exec, at("bin/vantrel"));
    const Ran r = run(exec, { "--version" });
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Vantrel " TESSARK_VERSION "\n");
}

TEST_F(Installed, TheInstalledProgramsLookupFindsTheHelpFile)
{
    // The lookup Vantrel's F1 runs, from the installed program's folder.
    EXPECT_EQ(
        shell::findHelpFile(at("bin"), "TESSARK.chm"), QDir::cleanPath(at("share/tessark/TESSARK.chm")));
}

TEST_F(Installed, DesktopEntryAndMetainfoAreValid)
{
    const QString desktop = at("share/applications/net.tessark.Vantrel.desktop");
    Ran r = run("desktop-file-validate", { desktop });
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    // Hints (more than one main category) are allowed; errors and warnings are not.
    EXPECT_FALSE(r.out.contains("error:") || r.out.contains("warning:")) << r.out.toStdString();

    QSettings entry(desktop, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Name").toString(), "Tessark");
    // Unlike the service file's Exec this is a bare name, which the desktop looks up on PATH.
    EXPECT_EQ(entry.value("Exec").toString(), "vantrel");
    // Icon is a theme name with neither folder nor extension. The test adds both, so renaming the
    // icon file without the entry, or the reverse, fails here.
    const QString icon = entry.value("Icon").toString();
    EXPECT_TRUE(QFileInfo::exists(at("share/icons/hicolor/scalable/apps/" + icon + ".svg")))
        << icon.toStdString();

    const QString metainfo = at("share/metainfo/net.tessark.Vantrel.metainfo.xml");
    // "--no-net" keeps the validator from checking web addresses, so the result does not depend on
    // a connection.
    r = run("appstreamcli", { "validate", "--no-net", metainfo });
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    const QString xml = textOf(metainfo);
    EXPECT_TRUE(xml.contains("<launchable type=\"desktop-id\">net.tessark.Vantrel.desktop</launchable>"));
    EXPECT_TRUE(xml.contains("<project_license>GPL-2.0-or-later</project_license>"));
    // The tag is left open after the version, so further attributes may follow. Raising
    // TESSARK_VERSION without adding a release entry to the metainfo fails here.
    EXPECT_TRUE(xml.contains("<release version=\"" TESSARK_VERSION "\""));
}

TEST_F(Installed, EveryManualPageRendersWithoutWarnings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width keeps line breaks, and with them the warnings and the texts searched below,
    // independent of the terminal the tests run in.
    env.insert("MANWIDTH", "80");
    for (const char* name : { "vantrel", "vantrel-console", "radiant-host" }) {
        SCOPED_TRACE(name);
        // "-l" formats the given file itself, so a page of the same name already on the machine is
        // not read instead. "--warnings" makes the formatter report its complaints on stderr,
        // which must stay empty.
        const Ran r
            = run("man", { "--warnings", "-l", at(QStringLiteral("share/man/man1/%1.1.gz").arg(name)) }, env);
        ASSERT_TRUE(r.finished) << r.err.toStdString();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, QString()) << "warnings of the page";
        EXPECT_TRUE(r.out.contains(QStringLiteral("%1 - ").arg(name))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("Tessark " TESSARK_VERSION)) << "the version in the footer";
        EXPECT_TRUE(r.out.contains("--version"));
    }
}
