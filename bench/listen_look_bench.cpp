// The console's look at whether a -connect address listens, in CPU time a look (the kernel's
// share included): the socket diagnostics it uses, against reading /proc/net/tcp and
// /proc/net/tcp6, the look it falls back to. Usage: listen_look_bench [LOOKS]

#include "ListenTable.h"
#include "ListenWait.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

double cpuMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

double perLook(int looks, const std::function<void()>& look)
{
    const double start = cpuMicroseconds();
    for (int i = 0; i < looks; ++i)
        look();
    return (cpuMicroseconds() - start) / looks;
}

void readTable(const char* path)
{
    char buffer[16384];
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) { }
    if (fd >= 0)
        close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    const int looks = argc > 1 ? std::atoi(argv[1]) : 1000;
    // A listener of its own, as the editor's: the look finds it at once.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 4) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::perror("listen_look_bench: cannot listen on 127.0.0.1");
        return 1;
    }
    const std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const auto connect = tessark::console::connectTarget({ "q3map2", "-connect", target });
    bool found = true;
    const double console = perLook(looks, [&] {
        found = found
            && tessark::console::waitUntilListening(*connect, std::chrono::milliseconds(0))
                == tessark::console::ListenWait::Listening;
    });
    const double tables = perLook(looks, [] {
        readTable("/proc/net/tcp");
        readTable("/proc/net/tcp6");
    });
    std::printf("the console's look for a -connect listener (CPU a look, %d looks): Vantrel %.3f ms, "
                "floor (reading /proc/net/tcp and tcp6, the fallback) %.3f ms (goal at most 0.5 ms)%s\n",
        looks, console / 1000, tables / 1000, found ? "" : " -- the listener was not found");
    close(listener);
    return found ? 0 : 1;
}
