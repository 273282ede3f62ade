// A stand-in program for the tests: prints each argument on a line of its own to standard output,
// byte for byte.
//   --exit N       ends with status N
//   --signal N     is ended by signal N once it has printed
//   --stderr TEXT  writes TEXT to standard error instead
//   --fill N       writes N bytes to standard output, byte k being k % 251 (every byte value, CR and
//                  LF too), through stdio and ignoring write errors as a compiler's log does
//   --started FILE writes the CLOCK_MONOTONIC time it started at, in nanoseconds, to FILE
//   --pid FILE     writes its process id to FILE (whole, by renaming)
//   --wait FILE    waits until FILE exists, what it printed so far flushed
// With TESSARK_STUB_RECORD set it first writes "cwd=<directory>" and one "arg=<argument>" line per
// argument to that file (whole, by renaming), so a test can see how it was started.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

void record(const char* file, int argc, char** argv)
{
    char cwd[4096];
    const std::string part = std::string(file) + ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    if (!out)
        return;
    std::fprintf(out, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "arg=%s\n", argv[i]);
    std::fclose(out);
    std::rename(part.c_str(), file);
}

} // namespace

int main(int argc, char** argv)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* file = std::getenv("TESSARK_STUB_RECORD"))
        record(file, argc, argv);
    int status = 0;
    int signal = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit") == 0 && i + 1 < argc) {
            status = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--signal") == 0 && i + 1 < argc) {
            signal = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--started") == 0 && i + 1 < argc) {
            if (FILE* out = std::fopen(argv[++i], "wb")) {
                std::fprintf(out, "%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
                std::fclose(out);
            }
        } else if (std::strcmp(argv[i], "--pid") == 0 && i + 1 < argc) {
            const std::string part = std::string(argv[++i]) + ".part";
            if (FILE* out = std::fopen(part.c_str(), "wb")) {
                std::fprintf(out, "%d\n", int(getpid()));
                std::fclose(out);
                std::rename(part.c_str(), argv[i]);
            }
        } else if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc) {
            std::fflush(stdout);
            const timespec step { 0, 10 * 1000 * 1000 };
            const char* file = argv[++i];
            while (access(file, F_OK) != 0)
                nanosleep(&step, nullptr);
        } else if (std::strcmp(argv[i], "--fill") == 0 && i + 1 < argc) {
            const long long size = std::atoll(argv[++i]);
            for (long long k = 0; k < size; ++k)
                std::putchar(static_cast<int>(k % 251));
        } else if (std::strcmp(argv[i], "--stderr") == 0 && i + 1 < argc) {
            std::fprintf(stderr, "%s\n", argv[++i]);
        } else {
            std::fputs(argv[i], stdout);
            std::fputc('\n', stdout);
        }
    }
    if (signal != 0) {
        std::fflush(stdout);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
