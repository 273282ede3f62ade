// Build click to script on disk and terminal started, over many builds: the toolbar's Build
// handler with the desktop launcher and a stand-in terminal (/bin/true as $TERMINAL), and a map
// compiler that answers "-help" as today's q3map2 does (its answer known before the clicks).
#include "BuildCommands.h"
#include "DesktopUi.h"
#include "Launcher.h"
#include "Vantrel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessark;

struct SilentPresenter : dialogs::Presenter {
    int shown = 0;
    void message(QWidget*, const QString& text, dialogs::Style) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TERMINAL", "/bin/true");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir tmp;
    const QString game = tmp.filePath("quake3") + "/";
    QDir().mkpath(game + "baseq3/maps");
    QFile(game + "baseq3/maps/dm1.map").open(QIODevice::WriteOnly);
    {
        QFile compiler(game + "q3map.exe");
        compiler.open(QIODevice::WriteOnly);
        compiler.write("#!/bin/sh\nprintf 'Common Options:\\n  -fs_basepath <path>  base\\n\\nStages:\\n  "
                       "-bsp  BSP\\n'\n");
        compiler.close();
        compiler.setPermissions(compiler.permissions() | QFileDevice::ExeOwner);
    }
    settings::Store store(tmp.filePath("Orvane.ini"));
    store.saveSetting("MAIN", "Quake3path", game);
    store.saveSetting("MAIN", "Version", "1.4");
    store.saveSetting("MAIN", "Q3map.exe", game + "q3map.exe");
    store.saveSetting("MAIN", "Bspc.exe", game + "bspc.exe");
    store.saveSetting("MAIN", "Log", "True");
    auto launcher = platform::makeDesktopLauncher(QStringLiteral("/bin/true"));
    SilentPresenter presenter;
    shell::DesktopChooser chooser;
    shell::Vantrel v({ store, *launcher, presenter, chooser, [] {}, [] { return false; } });
    v.start(false);
    v.mainWindow().mapList->setCurrentRow(0);
    v.mainWindow().vlightCustom->click(); // all four stages and their dialogs
    v.mainWindow().basicAas->setValue(1);
    v.mainWindow().runGameAfterBuild->setValue(1);
    while (v.builds().probe().asking(game + "q3map.exe"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    v.builds().writeBuildScript();
    QFile script(game + "tessark.bat");
    if (!script.open(QIODevice::ReadOnly) || !script.readAll().contains("-fs_basepath")) {
        std::fprintf(stderr, "the compiler's answer was not used\n");
        return 1;
    }

    // Without and with "More options" in every stage, the clicks taken in turn so that a busy
    // machine weighs on both alike.
    v.mainWindow().bspCustom->click();
    v.mainWindow().visCustom->click();
    const std::pair<shell::Stage, const char*> more[] = { { shell::Stage::Bsp, "-meta -patchmeta" },
        { shell::Stage::Vis, "-saveprt" }, { shell::Stage::Vlight, "-fast -samples 2 -filter -bounce 1" } };
    const auto setMore = [&](bool on) {
        for (const auto& [stage, words] : more)
            v.stage(stage).moreOptions()->setText(on ? QString::fromLatin1(words) : QString());
    };
    std::vector<double> plain, withMore;
    plain.reserve(runs);
    withMore.reserve(runs);
    for (int i = 0; i < 2 * runs; ++i) {
        const bool on = i % 2 == 1;
        setMore(on);
        QElapsedTimer t;
        t.start();
        v.toolbarClicked(shell::ToolbarButton::Build);
        (on ? withMore : plain).push_back(t.nsecsElapsed() / 1e6);
    }
    script.close();
    if (!script.open(QIODevice::ReadOnly) || !script.readAll().contains("-bounce 1")) {
        std::fprintf(stderr, "the words of More options were not written\n");
        return 1;
    }
    const auto median = [](std::vector<double>& ms) {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    const double a = median(plain), b = median(withMore);
    std::printf(
        "build click to script written and terminal started: median %.3f ms, p90 %.3f ms over %d builds; "
        "with More options in three stages %.3f ms (ratio %.2f)%s\n",
        a, plain[plain.size() * 9 / 10], runs, b, b / a, presenter.shown ? " (with messages!)" : "");
    return presenter.shown ? 1 : 0;
}
