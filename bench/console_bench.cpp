// vantrel-console's cost per script line: N runs of a tool spawned directly against the same N
// runs as lines of a script. Usage: console_bench VANTREL_CONSOLE TOOL [N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

static int spawnWait(std::vector<char*> argv)
{
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        return -1;
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

int main(int argc, char** argv)
{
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
    return 0;
}
