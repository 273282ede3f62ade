// The map list and the bot-file list on a large maps folder, for `bench/run.sh`: Vantrel is
// started on a folder of N maps and N bot files, then the main window's "&Refresh/Show All" and
// a click on a map (which refreshes the bot-file dialog's list) are timed after a new file came,
// each to the painted window, against the same on the unchanged folder (median of the runs). The two lists
// use one pattern each: "*.map" and
// "*.bsp".
//
// With "no-notices" the folder is followed as one on NFS or FUSE is, by its time alone, where
// "&Refresh/Show All" reads it whole.
//
//   filelist_bench [files of each kind=10000] [runs=51] [no-notices]
#include "SeedSetting.h"
#include "folders/FolderNotices.h"
#include "platform/Launcher.h"
#include "shell/DesktopUi.h"
#include "shell/ProgramStyle.h"
#include "shell/Vantrel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace tessark;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from `action` to the window painted again.
double timedOnce(QWidget& window, const std::function<void()>& action)
{
    QElapsedTimer t;
    t.start();
    action();
    QCoreApplication::processEvents();
    window.repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Paired {
    double unchanged, changed;
};

// `action` on an unchanged folder and after `change` (untimed), taken in turn so that a busy
// machine weighs on both alike: the medians of `runs` each.
Paired paired(
    int runs, QWidget& window, const std::function<void(int)>& action, const std::function<void(int)>& change)
{
    std::vector<double> unchanged, changed;
    for (int i = 0; i < runs; ++i) {
        unchanged.push_back(timedOnce(window, [&] { action(2 * i); }));
        change(i);
        changed.push_back(timedOnce(window, [&] { action(2 * i + 1); }));
    }
    return { median(unchanged), median(changed) };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 51;
    const bool notices = !(argc > 3 && QByteArray(argv[3]) == "no-notices");
    platform::setFolderNoticesUsed(notices);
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
        seedSetting(store, "MAIN", "Quake3path", game);
        seedSetting(store, "MAIN", "Version", "1.4");
        if (const tessark::Status committed = seed.commit(); !committed.ok())
            qFatal("%s", qUtf8Printable(committed.message()));
    }
    auto launcher = platform::makeDesktopLauncher(QStringLiteral("/bin/true"));
    shell::DesktopPresenter presenter;
    shell::DesktopChooser chooser;
    shell::Vantrel v({ store, *launcher, presenter, chooser, [] {}, [] { return false; } });
    v.start(false);
    shell::MainWindow& f = v.windows().mainWindow();
    QWidget& window = v.windows().frame();
    QCoreApplication::processEvents();
    if (f.mapList()->count() != files) {
        std::fprintf(
            stderr, "filelist_bench: the map list shows %d files, not %d\n", f.mapList()->count(), files);
        return 1;
    }

    // The folder is looked at once ahead, so that the first unchanged refresh is one.
    f.refreshButton()->click();
    QCoreApplication::processEvents();
    // A folder changed in the last two seconds is read again at every look, so the unchanged
    // refresh that follows a new file would read it too: the folder's time is put back after each
    // new file, a distinct time each, as if the file had come a while before the click.
    const std::time_t past = std::time(nullptr) - 60;
    const auto addFile = [&](const QString& name, int i) {
        QFile(maps + name).open(QIODevice::WriteOnly);
        const timespec times[2] = { { past, 0 }, { past, long(i + 1) * 1000000 } };
        utimensat(AT_FDCWD, QFile::encodeName(maps).constData(), times, 0);
    };
    const Paired refresh = paired(
        runs, window, [&](int) { f.refreshButton()->click(); },
        [&](int i) { addFile(QStringLiteral("new%1.map").arg(i), i); });
    // Every click on a map refreshes the bot-file dialog's list.
    // Selecting a row is the user's pick: the list reports it as a click.
    const Paired click = paired(
        runs, window, [&](int i) { f.mapList()->setCurrentRow(i % files); },
        [&](int i) { addFile(QStringLiteral("new%1.bsp").arg(i), runs + i); });
    const int bots = v.windows().botFileDialog() ? v.windows().botFileDialog()->bspList->count() : -1;
    const int all = 2 * files;
    if (notices) {
        std::printf("refresh after one new file, %d files: Vantrel %.2f ms, floor %.2f ms, ratio %.2f "
                    "(goal at most 0.5 ms, and not growing with the folder)\n",
            all, refresh.changed, refresh.unchanged, refresh.changed / refresh.unchanged);
        std::printf("map clicked, bot-file list refreshed after one new file, %d files: Vantrel %.2f ms, "
                    "floor %.2f ms, ratio %.2f (goal at most 10 ms)\n",
            all, click.changed, click.unchanged, click.changed / click.unchanged);
    } else {
        // Without notices "&Refresh/Show All" reads the folder whole even when nothing changed,
        // and a new file makes the click read it whole too: that read is the floor of both.
        std::printf("refresh after one new file, %d files without notices: Vantrel %.2f ms, floor (the "
                    "unchanged folder's refresh, a whole read too) %.2f ms, ratio %.2f (goal at most 1.2)\n",
            all, refresh.changed, refresh.unchanged, refresh.changed / refresh.unchanged);
        std::printf("map clicked, bot-file list refreshed after one new file, %d files without notices: "
                    "Vantrel %.2f ms, floor (the unchanged folder's refresh) %.2f ms, ratio %.2f (goal at "
                    "most 1.2)\n",
            all, click.changed, refresh.unchanged, click.changed / refresh.unchanged);
    }
    return bots == files + runs ? 0 : 1;
}
