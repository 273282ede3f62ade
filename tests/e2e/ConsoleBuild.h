#pragma once

// A build as a user makes it: the real widgets, the desktop launcher with a stand-in terminal,
// vantrel-console running the written script, and tools in the game folder.
#include "FakeProgram.h"
#include "Fakes.h"
#include "FileBytes.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tessark::testing {

struct ConsoleBuild : ::testing::Test {
    std::unique_ptr<platform::Launcher> desktop; // outlives the program, as in main()
    Rig rig;
    QString record, terminalLog;

    // A game folder `gameName` below the test's folder, holding baseq3/maps and the tools, each
    // a link to the program given for its name; the paths stored, Log and the two boxes on.
    void makeGame(const QString& gameName, const std::vector<std::pair<QString, QString>>& tools)
    {
        rig.game = rig.dir.filePath(gameName) + "/";
        rig.maps = rig.game + "baseq3/maps";
        QDir().mkpath(rig.maps);
        for (const auto& [name, program] : tools)
            ASSERT_TRUE(QFile::link(program, rig.game + name)) << name.toStdString();
        record = rig.dir.filePath("record.txt");
        terminalLog = rig.dir.filePath("terminal.txt");
        // A terminal that runs its command with input closed, as a user who never presses a key.
        const QString terminal = rig.dir.filePath("terminal");
        writeProgram(terminal,
            "[ \"$1\" = \"-e\" ] && shift\nexec \"$@\" </dev/null >>\"" + terminalLog.toLocal8Bit()
                + "\" 2>&1\n");
        qputenv("TERMINAL", terminal.toLocal8Bit());
        qputenv("TESSARK_STANDIN_RECORD", record.toLocal8Bit());
        rig.seedPaths();
        EXPECT_TRUE(rig.store->saveSetting("MAIN", "Log", "True").ok());
        EXPECT_TRUE(rig.store->saveSetting("MISC", "Runq3", "1").ok());
        EXPECT_TRUE(rig.store->saveSetting("BSPC", "Basicaas", "1").ok());
        desktop = platform::makeDesktopLauncher(TESSARK_CONSOLE);
    }
    void TearDown() override
    {
        qunsetenv("TERMINAL");
        qunsetenv("TESSARK_STANDIN_RECORD");
    }

    shell::Vantrel& start()
    {
        rig.app = std::make_unique<shell::Vantrel>(shell::Services {
            *rig.store, *desktop, rig.presenter, rig.chooser, [] {}, [] { return false; } });
        rig.app->start(false);
        return *rig.app;
    }
    bool waitFor(const QString& text, const QString& file, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return textOf(file).contains(text); }, timeoutMs);
    }
};

} // namespace tessark::testing
