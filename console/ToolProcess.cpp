#include "ToolProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <termios.h>

extern char** environ;

namespace tessark::console {

int spawnTool(const std::vector<std::string>& words, int output, int errors, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const int error = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

int openToolTerminal(ToolTerminal& terminal)
{
    struct winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        size = { 24, 80, 0, 0 };
    struct termios raw = {};
    cfmakeraw(&raw);
    int reader = -1, tool = -1;
    if (openpty(&reader, &tool, nullptr, &raw, &size) != 0)
        return errno;
    terminal.reader.reset(reader);
    terminal.tool.reset(tool);
    // Neither end may leak into the tools; the tool's copy is made by its dup2.
    fcntl(reader, F_SETFD, FD_CLOEXEC);
    fcntl(tool, F_SETFD, FD_CLOEXEC);
    return 0;
}

namespace {

// A compiler's progress comes in pieces of tens of bytes, while a fast stream's reads bring up to
// 4 KB (all a pseudo-terminal's line discipline holds). The wait is well under what a terminal
// shows as a delay, and under the status line's 100 ms redraws.
constexpr size_t gatherBelowBytes = 1024;
constexpr int gatherMs = 2;
// A wait that nearly filled the line discipline tells a fast stream, read as it comes for a while.
constexpr size_t fastFromBytes = 3072;
constexpr auto fastFor = std::chrono::milliseconds(250);

} // namespace

void pumpOutput(int output, int errors, const OutputHandlers& handlers)
{
    struct Stream {
        int fd;
        const std::function<void(std::string_view)>* handler;
    };
    Stream streams[2] = { { output, &handlers.output }, { errors, &handlers.errors } };
    char buffer[65536];
    bool waited = false;
    std::chrono::steady_clock::time_point fastUntil;
    while (true) {
        pollfd fds[2];
        nfds_t count = 0;
        for (const Stream& s : streams)
            if (s.fd >= 0)
                fds[count++] = { s.fd, POLLIN, 0 };
        if (count == 0)
            return;
        const int ready = poll(fds, count, 250);
        if (ready < 0 && errno != EINTR)
            return;
        size_t gathered = 0;
        bool ended = false;
        for (nfds_t i = 0; i < count && ready > 0; ++i) {
            if (fds[i].revents == 0)
                continue;
            Stream& stream = streams[0].fd == fds[i].fd ? streams[0] : streams[1];
            const ssize_t n = read(stream.fd, buffer, sizeof buffer);
            if (n > 0) {
                gathered += size_t(n);
                (*stream.handler)(std::string_view(buffer, size_t(n)));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            ended = true;
            // A pseudo-terminal whose last tool side closed answers EIO: its end, not a failure.
            if (n < 0 && errno != EIO && handlers.readFailed)
                handlers.readFailed(errno);
            stream.fd = -1;
        }
        if (handlers.tick)
            handlers.tick();
        // A compiler writes its progress a few bytes at a time, and each wake-up here takes a
        // processor from it: after a small read the next one waits a moment for more. The
        // tool's end cuts the wait short (a hang-up is told whatever is asked for). A fast
        // stream is read as it comes: waiting would hold its tool up once the pseudo-terminal's
        // buffer is full.
        const auto now = std::chrono::steady_clock::now();
        if (waited && gathered >= fastFromBytes)
            fastUntil = now + fastFor;
        waited = false;
        if (gathered > 0 && gathered < gatherBelowBytes && !ended && now >= fastUntil) {
            for (nfds_t i = 0; i < count; ++i)
                fds[i].events = 0;
            poll(fds, count, gatherMs);
            waited = true;
        }
    }
}

} // namespace tessark::console
