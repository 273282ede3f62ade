#include "ListenWait.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace tessark::console {

namespace {

// Each look costs the kernel a walk of its whole socket table (some 5 ms a file on a large
// machine), so a waiting console looks now and then rather than all the time.
constexpr std::chrono::milliseconds pollInterval { 20 };

bool readWhole(const char* path, std::string& text)
{
    text.clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[16384];
    bool ok = true;
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ok = n == 0;
            break;
        }
    }
    close(fd);
    return ok;
}

} // namespace

ListenWait waitUntilListening(const ConnectTarget& target, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // An IPv4 address may be served by a dual-stack socket of the IPv6 table; not the other way.
    const bool wantsV4 = std::any_of(
        target.endpoints.begin(), target.endpoints.end(), [](const Endpoint& e) { return !e.v6; });
    std::string text;
    while (true) {
        bool readAny = false;
        for (const bool v6 : { false, true }) {
            if ((!v6 && !wantsV4) || !readWhole(v6 ? "/proc/net/tcp6" : "/proc/net/tcp", text))
                continue;
            readAny = true;
            if (anyListening(target.endpoints, listeningEndpoints(text, v6)))
                return ListenWait::Listening;
        }
        if (!readAny)
            return ListenWait::CannotTell;
        if (std::chrono::steady_clock::now() >= deadline)
            return ListenWait::TimedOut;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace tessark::console
