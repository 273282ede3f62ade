// Build click to script on disk and terminal started, over many builds: the toolbar's Build
// handler with the desktop launcher and a stand-in terminal (/bin/true as $TERMINAL), and a map
// compiler that answers "-help" as today's q3map2 does (its answer known before the clicks).
// Its floor, timed alike: the shell writing the same lines with `printf` into a file, then
// /bin/true spawned.
#include "platform/Launcher.h"
#include "shell/BuildCommands.h"
#include "shell/DesktopUi.h"
#include "shell/Vantrel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

using namespace tessark;

struct SilentPresenter : dialogs::Presenter {
    int shown = 0;
    void message(QWidget*, const QString& text, dialogs::Style) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

namespace {

// A set-up value that does not reach the store ends the run, saying why.
void seedSetting(
    tessark::settings::Store& store, const QString& section, const QString& key, const QString& value)
{
    if (const tessark::Status saved = store.saveSetting(section, key, value); !saved.ok())
        qFatal("%s", qUtf8Printable(saved.message()));
}

pid_t spawn(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// `sh -c 'printf ... > file'` waited for, then /bin/true started: returned to be reaped untimed.
pid_t floorBuild(const std::vector<std::string>& lines, const std::string& file)
{
    std::vector<std::string> words { "/bin/sh", "-c", "printf '%s\\r\\n' \"$@\" > \"$0\"", file };
    words.insert(words.end(), lines.begin(), lines.end());
    const pid_t shell = spawn(words);
    int status = 0;
    if (shell > 0)
        waitpid(shell, &status, 0);
    return spawn({ "/bin/true" });
}

constexpr int kBusyCores = 8;

// Keeps a processor busy until killed.
[[noreturn]] void spin()
{
    for (;;)
        asm volatile("");
}

} // namespace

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
    seedSetting(store, "MAIN", "Quake3path", game);
    seedSetting(store, "MAIN", "Version", "1.4");
    seedSetting(store, "MAIN", "Q3map.exe", game + "q3map.exe");
    seedSetting(store, "MAIN", "Bspc.exe", game + "bspc.exe");
    seedSetting(store, "MAIN", "Log", "True");
    auto launcher = platform::makeDesktopLauncher(QStringLiteral("/bin/true"));
    SilentPresenter presenter;
    shell::DesktopChooser chooser;
    shell::Vantrel v({ store, *launcher, presenter, chooser, [] {}, [] { return false; } });
    v.start(false);
    v.windows().mainWindow().mapList()->setCurrentRow(0);
    v.windows()
        .mainWindow()
        .modeButton(settings::Stage::Vlight, settings::StageMode::Custom)
        ->click(); // all four stages and their dialogs
    v.windows().mainWindow().basicAas()->setValue(1);
    v.windows().mainWindow().runGameAfterBuild()->setValue(1);
    // A user clicks once the window is painted and the compiler, asked after that paint, has
    // answered: a click before that is held until the answer (timed by waits_bench).
    QElapsedTimer waited;
    waited.start();
    while (!v.builds().probe().upToDate(game + "q3map.exe") && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    v.builds().writeBuildScript();
    QFile script(game + "tessark.bat");
    if (!script.open(QIODevice::ReadOnly) || !script.readAll().contains("-fs_basepath")) {
        std::fprintf(stderr, "the compiler's answer was not used\n");
        return 1;
    }

    // The floor writes the lines of a build without More options.
    v.windows().mainWindow().modeButton(settings::Stage::Bsp, settings::StageMode::Custom)->click();
    v.windows().mainWindow().modeButton(settings::Stage::Vis, settings::StageMode::Custom)->click();
    v.toolbarClicked(shell::ToolbarButton::Build);
    script.close();
    script.open(QIODevice::ReadOnly);
    std::vector<std::string> lines;
    for (const QByteArray& line : script.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.trimmed().toStdString());
    const std::string floorFile = tmp.filePath("floor.bat").toStdString();

    // Without and with "More options" in every stage, and the floor, the three taken in turn so
    // that a busy machine weighs on all alike.
    const std::pair<shell::Stage, const char*> more[] = { { shell::Stage::Bsp, "-meta -patchmeta" },
        { shell::Stage::Vis, "-saveprt" }, { shell::Stage::Vlight, "-fast -samples 2 -filter -bounce 1" } };
    const auto setMore = [&](bool on) {
        for (const auto& [stage, words] : more)
            v.windows().stage(stage).moreOptions()->setText(on ? QString::fromLatin1(words) : QString());
    };
    std::vector<double> plain, withMore, floor;
    plain.reserve(runs);
    withMore.reserve(runs);
    floor.reserve(runs);
    for (int i = 0; i < 3 * runs; ++i) {
        const int kind = i % 3;
        if (kind == 2) {
            QElapsedTimer t;
            t.start();
            const pid_t started = floorBuild(lines, floorFile);
            floor.push_back(t.nsecsElapsed() / 1e6);
            int status = 0;
            if (started > 0)
                waitpid(started, &status, 0);
            continue;
        }
        setMore(kind == 1);
        QElapsedTimer t;
        t.start();
        v.toolbarClicked(shell::ToolbarButton::Build);
        (kind == 1 ? withMore : plain).push_back(t.nsecsElapsed() / 1e6);
        // A user's clicks come from the event loop, which turns between them.
        QCoreApplication::processEvents();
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
    const double a = median(plain), b = median(withMore), f = median(floor);
    std::printf("build click to the terminal started (%zu lines written, median of %d): Vantrel %.3f ms, "
                "floor %.3f ms, ratio %.2f (goal at most 1.5)%s\n",
        lines.size(), runs, a, f, a / f, presenter.shown ? " (with messages!)" : "");
    std::printf(
        "  Vantrel's p90 %.3f ms; with More options in three stages %.3f ms (ratio %.2f to without)\n",
        plain[plain.size() * 9 / 10], b, b / a);
    // The same click with eight processors kept busy by other programs: its tail against its median.
    setMore(false);
    std::vector<pid_t> spinners;
    for (int i = 0; i < kBusyCores; ++i)
        if (const pid_t pid = fork(); pid == 0)
            spin();
        else if (pid > 0)
            spinners.push_back(pid);
    // The floor alike, in turn: its two process starts wait for a processor as the terminal's does.
    std::vector<double> busy, busyFloor;
    busy.reserve(runs);
    busyFloor.reserve(runs);
    for (int i = 0; i < 2 * runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (i % 2 == 1) {
            const pid_t started = floorBuild(lines, floorFile);
            busyFloor.push_back(t.nsecsElapsed() / 1e6);
            int status = 0;
            if (started > 0)
                waitpid(started, &status, 0);
            continue;
        }
        v.toolbarClicked(shell::ToolbarButton::Build);
        busy.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    for (const pid_t pid : spinners) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    const double busyMedian = median(busy), busyP90 = busy[busy.size() * 9 / 10];
    const double floorMedian = median(busyFloor), floorP90 = busyFloor[busyFloor.size() * 9 / 10];
    std::printf(
        "the build click, p90 with eight cores kept busy (of %d): Vantrel p90 %.3f ms, median %.3f ms, "
        "ratio %.2f (goal at most 2); floor p90 %.3f ms, median %.3f ms, ratio %.2f\n",
        runs, busyP90, busyMedian, busyP90 / busyMedian, floorP90, floorMedian, floorP90 / floorMedian);
    QFile written(QString::fromStdString(floorFile));
    if (!written.open(QIODevice::ReadOnly) || written.readAll().count('\n') != qsizetype(lines.size())) {
        std::fprintf(stderr, "the floor did not write its lines\n");
        return 1;
    }
    return presenter.shown ? 1 : 0;
}
