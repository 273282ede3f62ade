// A whole build of the two-room test map (BSP -meta, VIS, LIGHT -fast -samples 2 -bounce 2, bot
// file) on a pseudo-terminal: through vantrel-console with its status line against the same
// lines in plain sh, in turn, RUNS times each. Prints the median walls, the median of each
// pair's ratio (a pair's two builds meet the same load, which the machine's others change from
// one moment to the next), and the console's own CPU against the compile's.
// Usage: progress_bench VANTREL_CONSOLE Q3MAP2 MBSPC [RUNS]
#include "RealTools.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Times {
    double wall = 0, ownCpu = 0, allCpu = 0;
};

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Runs `argv` in `folder` on a pseudo-terminal, reading everything it writes.
Times runOnTerminal(const std::string& folder, const std::vector<std::string>& argv)
{
    const auto start = std::chrono::steady_clock::now();
    struct winsize size = { 40, 160, 0, 0 };
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (chdir(folder.c_str()) == 0)
            execv(args[0], args.data());
        _exit(127);
    }
    // mbspc finds the -meta map leaking: the key the console then waits for, typed ahead.
    [[maybe_unused]] const ssize_t typed = write(terminal, "k", 1);
    char buffer[65536];
    while (read(terminal, buffer, sizeof buffer) > 0) { }
    // The program's own time, before it is reaped: fields 14 and 15 of its stat, in clock ticks.
    Times times;
    siginfo_t info {};
    waitid(P_PID, pid_t(pid), &info, WEXITED | WNOWAIT);
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t close = text.rfind(')');
    std::vector<std::string> fields;
    std::string field;
    for (char c : text.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    const double tick = double(sysconf(_SC_CLK_TCK));
    if (fields.size() > 13)
        times.ownCpu = (std::stod(fields[11]) + std::stod(fields[12])) / tick;
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    ::close(terminal);
    times.allCpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return times;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: progress_bench VANTREL_CONSOLE Q3MAP2 MBSPC [RUNS]\n");
        return 2;
    }
    const std::string console = std::filesystem::absolute(argv[1]),
                      q3map2 = std::filesystem::absolute(argv[2]), mbspc = std::filesystem::absolute(argv[3]);
    const int runs = argc > 4 ? std::atoi(argv[4]) : 11;
    char folder[] = "/tmp/progress_bench_XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string game = std::string(folder) + "/";
    std::filesystem::create_directories(game + "baseq3/maps");
    tessark::testing::writeTestTextures(game);
    std::ofstream(game + "baseq3/maps/rooms.map")
        << tessark::testing::testMapText(tessark::testing::TestMap::TwoRooms);
    // As many threads as the bench may use: q3map2 counts the machine's processors, and pinned to
    // a few its surplus threads made each compile's wall swing by several per cent.
    cpu_set_t cpus;
    const int threads = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    const std::string c = "\"" + q3map2 + "\"" + (threads > 0 ? " -threads " + std::to_string(threads) : "")
        + " -fs_basepath \"" + game + "\"";
    const std::string map = "\"" + game + "baseq3/maps/rooms";
    const std::vector<std::string> lines = { c + " -meta " + map + ".map\"", c + " -vis " + map + ".bsp\"",
        c + " -light -fast -samples 2 -bounce 2 " + map + ".bsp\"",
        "\"" + mbspc + "\" -bsp2aas " + map + ".bsp\"" };
    std::ofstream bat(game + "tessark.bat", std::ios::binary), sh(game + "tessark.sh", std::ios::binary);
    for (const std::string& line : lines) {
        bat << line << "\r\n";
        sh << line << "\n";
    }
    bat.close();
    sh.close();
    setenv("XDG_STATE_HOME", (game + "state").c_str(), 1);
    std::vector<double> consoleWall, shWall, pairRatio, consoleOwn, compile;
    for (int i = 0; i < runs; ++i) {
        const Times withBar = runOnTerminal(game, { console, "tessark.bat" });
        const Times plain = runOnTerminal(game, { "/bin/sh", "tessark.sh" });
        consoleWall.push_back(withBar.wall);
        shWall.push_back(plain.wall);
        pairRatio.push_back(withBar.wall / plain.wall);
        consoleOwn.push_back(withBar.ownCpu);
        compile.push_back(withBar.allCpu - withBar.ownCpu);
    }
    std::printf(
        "whole build of the two-room map on a terminal (median of %d, paired): vantrel-console %.3f s, "
        "sh %.3f s, ratio %.3f (goal at most 1.01)\n",
        runs, median(consoleWall), median(shWall), median(pairRatio));
    std::printf("the console's own CPU %.3f s against the compile's %.3f s: %.2f %% (goal at most 1 %%)\n",
        median(consoleOwn), median(compile), 100 * median(consoleOwn) / median(compile));
    std::filesystem::remove_all(folder);
    return 0;
}
