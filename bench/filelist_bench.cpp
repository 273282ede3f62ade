// The map list and the bot-file list on a large maps folder, for `bench/run.sh`: Vantrel is
// started on a folder of N maps and N bot files, then the main window's "&Refresh/Show All",
// a click on a map (which refreshes the bot-file dialog's list) and both after a new file came
// are timed, each to the painted window. The two lists use one pattern each: "*.map" and
// "*.bsp".
//
//   filelist_bench [files of each kind=10000] [runs=51]
#include "DesktopUi.h"
#include "Launcher.h"
#include "Look.h"
#include "Vantrel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tessark;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from `action` to the window painted again, the median of `runs`; `before` runs
// ahead of each, untimed.
double timed(int runs, QWidget& window, const std::function<void(int)>& action,
    const std::function<void(int)>& before = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before(i);
        QElapsedTimer t;
        t.start();
        action(i);
        QCoreApplication::processEvents();
        window.repaint();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 51;
    shell::applyProgramStyle();
    shell::applyProgramFont();
    QTemporaryDir tmp;
    const QString game = tmp.filePath("quake3") + "/";
    const QString maps = game + "baseq3/maps/";
    QDir().mkpath(maps);
    for (int i = 0; i < files; ++i)
        for (const char* ext : { ".map", ".bsp" })
            QFile(maps + QStringLiteral("map%1").arg(i, 5, 10, QLatin1Char('0')) + ext)
                .open(QIODevice::WriteOnly);
    // A folder changed a moment ago is read again at every look (the file system's clock is
    // coarse); the user's folder has been still for longer.
    QThread::sleep(3);
    settings::Store store(tmp.filePath("Orvane.ini"));
    {
        settings::Store::Batch seed(store);
        store.saveSetting("MAIN", "Quake3path", game);
        store.saveSetting("MAIN", "Version", "1.4");
        seed.commit();
    }
    auto launcher = platform::makeDesktopLauncher(QStringLiteral("/bin/true"));
    shell::DesktopPresenter presenter;
    shell::DesktopChooser chooser;
    shell::Vantrel v({ store, *launcher, presenter, chooser, [] {}, [] { return false; } });
    v.start(false);
    shell::MainWindow& f = v.mainWindow();
    QWidget& window = v.frame();
    QCoreApplication::processEvents();
    if (f.mapList->count() != files) {
        std::fprintf(
            stderr, "filelist_bench: the map list shows %d files, not %d\n", f.mapList->count(), files);
        return 1;
    }

    const double refresh = timed(runs, window, [&](int) { f.refreshButton->click(); });
    // Every click on a map refreshes the bot-file dialog's list.
    // Selecting a row is the user's pick: the list reports it as a click.
    const double click = timed(runs, window, [&](int i) { f.mapList->setCurrentRow(i % files); });
    const int bots = v.botFileDialog() ? v.botFileDialog()->bspList->count() : -1;
    const double refreshNew = timed(
        runs, window, [&](int) { f.refreshButton->click(); },
        [&](int i) { QFile(maps + QStringLiteral("new%1.map").arg(i)).open(QIODevice::WriteOnly); });
    const double clickNew = timed(
        runs, window, [&](int i) { f.mapList->setCurrentRow((i + 1) % files); },
        [&](int i) { QFile(maps + QStringLiteral("new%1.bsp").arg(i)).open(QIODevice::WriteOnly); });
    std::printf("large maps folder (%d .map and %d .bsp files), median of %d to the painted window:\n"
                "  main list \"&Refresh/Show All\": %.2f ms, after a new file %.2f ms\n"
                "  a map clicked, bot-file list (%d files) refreshed: %.2f ms, after a new file %.2f ms\n",
        files, files, runs, refresh, refreshNew, bots, click, clickNew);
    return bots == files ? 0 : 1;
}
