// The timings the tests do not bound (the sanitizers make any wall-clock bound a guess): the
// Build click while the compiler is still asked, the start with a mebibyte path in the store, the
// compiler question on a compiler that never ends, and vantrel-console's wait for a listener.
// Usage: waits_bench VANTREL_CONSOLE RUNS
#include "SeedSetting.h"
#include "platform/CompilerProbe.h"
#include "platform/Launcher.h"
#include "shell/BuildCommands.h"
#include "shell/DesktopUi.h"
#include "shell/Vantrel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tessark;

namespace {

struct CountingPresenter : dialogs::Presenter {
    int shown = 0;
    void message(QWidget*, const QString&, dialogs::Style) override { ++shown; }
};

void writeProgram(const QString& path, const QByteArray& body)
{
    QFile f(path + ".part");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    QFile::remove(path);
    QFile::rename(path + ".part", path);
}

double msOf(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void row(const char* what, const std::vector<double>& v, const std::vector<double>& floor, const char* goal)
{
    const double a = median(v), f = median(floor);
    std::printf("%s (median of %zu): Vantrel %.1f ms, floor %.1f ms, ratio %.2f (goal %s)\n", what, v.size(),
        a, f, a / f, goal);
}

// A store with the game folder's paths, `gamePath` standing for the folder in MAIN.
struct Game {
    QTemporaryDir tmp;
    QString game = tmp.filePath("quake3") + "/";
    settings::Store store { tmp.filePath("Orvane.ini") };
    explicit Game(const QString& gamePath = {})
    {
        QDir().mkpath(game + "baseq3/maps");
        QFile(game + "baseq3/maps/dm1.map").open(QIODevice::WriteOnly);
        seedSetting(store, "MAIN", "Quake3path", gamePath.isEmpty() ? game : gamePath);
        seedSetting(store, "MAIN", "Version", "1.4");
        seedSetting(store, "MAIN", "Q3map.exe", game + "q3map.exe");
        seedSetting(store, "MAIN", "Bspc.exe", game + "bspc.exe");
    }
};

std::unique_ptr<shell::Vantrel> started(Game& g, platform::Launcher& launcher, CountingPresenter& presenter,
    shell::DesktopChooser& chooser, double* startMs = nullptr)
{
    auto v = std::make_unique<shell::Vantrel>(
        shell::Services { g.store, launcher, presenter, chooser, [] {}, [] { return false; } });
    const double ms = msOf([&] { v->start(false); });
    if (startMs)
        *startMs = ms;
    return v;
}

// A listening socket on 127.0.0.1; its "HOST:PORT".
QByteArray listening(int& fd)
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    listen(fd, 8);
    return "127.0.0.1:" + QByteArray::number(ntohs(a.sin_port));
}

double consoleMs(const QString& console, const QString& dir, const QByteArrayList& lines)
{
    QFile script(dir + "/tessark.bat");
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QByteArray& line : lines)
        script.write("/bin/true " + line + "\r\n");
    script.close();
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    return msOf([&] {
        p.start(console, { "tessark.bat" });
        p.waitForFinished(30000);
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TERMINAL", "/bin/true");
    QApplication app(argc, argv);
    const QString console = QFileInfo(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("vantrel-console"))
                                .absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    auto launcher = platform::makeDesktopLauncher(QStringLiteral("/bin/true"));
    CountingPresenter presenter;
    shell::DesktopChooser chooser;

    // The Build click while the compiler takes its time to answer, against the click once it has.
    std::vector<double> asking, answered;
    {
        Game g;
        auto v = started(g, *launcher, presenter, chooser);
        v->windows().mainWindow().mapList()->setCurrentRow(0);
        const QString q3map = g.game + "q3map.exe";
        for (int i = 0; i < runs; ++i) {
            writeProgram(
                q3map, "sleep 0.3\nprintf 'Stages:\\n  -bsp  BSP\\n'\n# " + QByteArray::number(i) + "\n");
            v->builds().compilerPathKnown();
            if (v->builds().probe().asking(q3map))
                asking.push_back(msOf([&] { v->toolbarClicked(shell::ToolbarButton::Build); }));
            while (v->builds().probe().asking(q3map))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QCoreApplication::processEvents();
            answered.push_back(msOf([&] { v->toolbarClicked(shell::ToolbarButton::Build); }));
        }
    }
    if (asking.empty()) {
        std::fprintf(stderr, "the compiler was never being asked at the click\n");
        return 1;
    }
    row("Build click while the compiler is asked (floor: the click once it answered)", asking, answered,
        "at most 1, under 100 ms");

    // The start with a mebibyte game path, refused at once, against the same start with a short one.
    std::vector<double> longPath, shortPath;
    for (int i = 0; i < std::max(3, runs / 2); ++i) {
        for (const bool isLong : { true, false }) {
            Game g(isLong ? "/" + QString(1 << 20, u'a') + "/" : QString());
            double ms = 0;
            const auto v = started(g, *launcher, presenter, chooser, &ms);
            (isLong ? longPath : shortPath).push_back(ms);
        }
    }
    row("start with a 1 MiB game path (floor: the same start with a short one)", longPath, shortPath,
        "under 2 s");

    // The question on a compiler that never ends, against the limit that ends it.
    std::vector<double> hanging, limit;
    {
        QTemporaryDir tmp;
        const QString compiler = tmp.filePath("q3map2");
        writeProgram(compiler, "printf 'Stages:\\n  -bsp  BSP\\n'\nexec sleep 30\n");
        for (int i = 0; i < 3; ++i) {
            platform::CompilerProbe probe(300);
            hanging.push_back(msOf([&] { probe.answer(compiler); }));
            limit.push_back(300);
        }
    }
    row("compiler question on a compiler that never ends (floor: its limit, 300 ms)", hanging, limit,
        "about 1, under 2 s");

    // vantrel-console: a -connect line nobody listens for waits its 2 s; lines whose address
    // listens wait for nothing, against the same lines without -connect.
    QTemporaryDir dir;
    int fd = -1;
    const QByteArray address = listening(fd);
    std::vector<double> nobody, heard, plain;
    for (int i = 0; i < std::max(3, runs / 2); ++i) {
        nobody.push_back(consoleMs(console, dir.path(), { "-connect 127.0.0.1:1 x.map" }));
        heard.push_back(consoleMs(
            console, dir.path(), { "-vis x.bsp", "-connect " + address + " x.map", "-light x.bsp" }));
        plain.push_back(consoleMs(console, dir.path(), { "-vis x.bsp", "x.map", "-light x.bsp" }));
    }
    close(fd);
    row("console line nobody listens for (floor: the console's wait, 2 s)", nobody,
        std::vector<double>(nobody.size(), 2000), "about 1, at least 1900 ms and under 8 s");
    row("console lines whose address listens (floor: the same lines without -connect)", heard, plain,
        "about 1, under 1.5 s");
    std::fprintf(stderr, "waits_bench: %d boxes shown (one per start with the long path)\n", presenter.shown);
    return 0;
}
