// vantrel-console's cost per script line: N runs of a tool spawned directly against the same N
// runs as lines of a script; then the same for a line redirected with ">>", whose tool (this
// program again) writes a compile log of LOG_MB megabytes through stdio, and those lines once
// more with the console on a pseudo-terminal, where it reads the tool through one of its own.
// Usage: console_bench VANTREL_CONSOLE TOOL [N [LOG_MB [LOG_RUNS]]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times child processes by wall clock, one after another, and prints the difference per line as
// the console's overhead. Both halves of main follow one pattern: time direct spawns in a loop,
// then time one console process that runs the same commands from a script file. Every child goes
// through spawnWait, which returns only once the child has ended, so no two direct runs overlap.
// In the second half this program is its own tool, started again with "--log".
extern char** environ;

// Runs `argv` on a pseudo-terminal, reading everything it writes, and waits for it.
static int onTerminal(std::vector<char*> argv)
{
    argv.push_back(nullptr);
    struct winsize size = { 40, 160, 0, 0 };
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0)
        return -1;
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    char buffer[65536];
    while (read(terminal, buffer, sizeof buffer) > 0) { }
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    return status;
}

// Gives the raw wait status, or -1 if nothing was started. The vector is a copy, so the closing
// null stays out of the caller's list, but the pointers still refer to the caller's strings.
static int spawnWait(std::vector<char*> argv, const char* out = "/dev/null")
{
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Appends without truncating, so repeated runs pile up in one file as they do with ">>".
    posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        return -1;
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A compile log as q3map2 writes it: short lines through stdio.
static int writeLog(long long bytes)
{
    char line[96];
    // Stops after the first line that reaches the wanted size, so the log may run over by part of
    // a line: for 100 bytes, three lines of 46 give 138.
    for (long long done = 0, i = 0; done < bytes; ++i) {
        const int n = std::snprintf(
            line, sizeof line, "%9lld faces, %6lld portals; light grid %lld\n", i * 7, i * 3, i);
        std::fputs(line, stdout);
        done += n;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--log")
        return writeLog(std::atoll(argv[2]));
    if (argc < 3) {
        std::fprintf(stderr, "usage: console_bench VANTREL_CONSOLE TOOL [N]\n");
        return 2;
    }
    std::string console = argv[1], tool = argv[2];
    const int n = argc > 3 ? std::atoi(argv[3]) : 1000;
    const std::string script = "/tmp/console_bench_" + std::to_string(getpid()) + ".bat";
    {
        std::ofstream s(script, std::ios::binary);
        for (int i = 0; i < n; ++i)
            s << '"' << tool << "\" -threads 2 \"/games/q3/baseq3/maps/dm" << i << ".bsp\"\r\n";
    }
    using clock = std::chrono::steady_clock;
    auto t0 = clock::now();
    for (int i = 0; i < n; ++i) {
        std::string a = "-threads", b = "2", c = "/games/q3/baseq3/maps/dm" + std::to_string(i) + ".bsp";
        spawnWait({ tool.data(), a.data(), b.data(), c.data() });
    }
    const double direct = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    t0 = clock::now();
    std::string s = script;
    spawnWait({ console.data(), s.data() });
    const double scripted = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    std::remove(script.c_str());
    std::printf("direct: %.3f ms per run; through vantrel-console: %.3f ms per line; overhead %.3f ms per "
                "line (%d lines)\n",
        direct / n, scripted / n, (scripted - direct) / n, n);

    const long long logBytes = (argc > 4 ? std::atoll(argv[4]) : 4) * 1000000LL;
    const int runs = argc > 5 ? std::atoi(argv[5]) : 50;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    const std::string log = "/tmp/console_bench_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream s(script, std::ios::binary);
        for (int i = 0; i < runs; ++i)
            s << '"' << self << "\" --log " << logBytes << ">>\"" << log << "\"\r\n";
    }
    std::string flag = "--log", size = std::to_string(logBytes);
    t0 = clock::now();
    for (int i = 0; i < runs; ++i)
        spawnWait({ self, flag.data(), size.data() }, log.c_str());
    const double directLog = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    std::remove(log.c_str());
    t0 = clock::now();
    spawnWait({ console.data(), s.data() });
    const double scriptedLog = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    std::remove(log.c_str());
    t0 = clock::now();
    onTerminal({ console.data(), s.data() });
    const double terminalLog = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    std::remove(log.c_str());
    std::remove(script.c_str());
    std::printf(
        "a %.1f MB log with >>: direct into the file %.3f ms per run; through vantrel-console %.3f ms "
        "per line; overhead %.3f ms per line (%d lines); on a terminal %.3f ms per line\n",
        logBytes / 1e6, directLog / runs, scriptedLog / runs, (scriptedLog - directLog) / runs, runs,
        terminalLog / runs);
    return 0;
}
