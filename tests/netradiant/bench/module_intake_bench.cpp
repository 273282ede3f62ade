// The module's listener in the real editor, measured as bench/listen_bench measures radiant-host:
// a recorded q3map2 stream (the file listen_bench keeps with $LISTEN_BENCH_STREAM) replayed into
// the editor's listener as fast as it reads it, from the connection to the stage's closing line in
// the editor's console. A figure, no goal: the console widget is the editor's. Each run is a fresh
// editor on a desktop of its own, whose Build Map makes the module listen; a run whose first stage
// was the build's own compiler (it raced the replay) is taken again.
//   module_intake_bench STREAM [RUNS] [REPLAYS]
#include "EditorSession.h"
#include "MainLoop.h"
#include "recorded_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

using namespace tessark::testing;

namespace {

// Sends `bytes` to 127.0.0.1:39000 on a thread of its own, so that the console is read meanwhile.
std::thread replay(const std::string& bytes)
{
    return std::thread([&bytes] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(39000);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            for (std::size_t sent = 0; sent < bytes.size();) {
                const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += std::size_t(n);
            }
        }
        close(fd);
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: module_intake_bench STREAM [RUNS] [REPLAYS]\n");
        return 2;
    }
    const std::string stream = fileBytes(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const int replays = argc > 3 ? std::atoi(argv[3]) : 1;
    if (stream.size() < 4) {
        std::fprintf(stderr, "module_intake_bench: no stream in %s\n", argv[1]);
        return 2;
    }
    const std::string bytes = repeated(stream, replays);
    const RealTools tools = findRealTools();
    if (!tools.missing.empty() || !*TESSARK_NETRADIANT_MODULE) {
        std::printf("module intake: skipped, %s\n",
            tools.missing.empty() ? "the module was not built" : tools.missing.c_str());
        return 0;
    }
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        EditorSession session(tools, TESSARK_NETRADIANT_MODULE);
        if (!session.unavailable().empty() || !session.problem().empty()) {
            std::printf(
                "module intake: skipped, %s%s\n", session.unavailable().c_str(), session.problem().c_str());
            return 0;
        }
        if (!session.startEditor("box.map") || !session.pressInEditor({ "F8" })
            || !session.awaitConsole("Tessark: listening on 127.0.0.1:39000\n", 60000)) {
            std::fprintf(stderr, "module_intake_bench: no listening editor: %s\n", session.problem().c_str());
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        std::thread sender = replay(bytes);
        const std::optional<std::string> heard = session.awaitConsole("Tessark: stage 1 closed\n", 600000);
        const double took
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        sender.join();
        if (!heard) {
            std::fprintf(stderr, "module_intake_bench: the stage did not close\n");
            return 1;
        }
        // The last entity of the heavy map: the stage was the replay's.
        if (heard->find("missing_prop_099999") == std::string::npos) {
            std::fprintf(stderr, "module_intake_bench: the build's own compiler came first:\n%s\n",
                heard->substr(0, 3000).c_str());
            --i;
            continue;
        }
        ms.push_back(took);
    }
    std::sort(ms.begin(), ms.end());
    const double mb = double(bytes.size()) / 1e6;
    std::printf(
        "module intake into the real editor (median of %d): %.1f MB in %.0f ms, %.1f MB/s (no goal)\n", runs,
        mb, ms[ms.size() / 2], mb / ms[ms.size() / 2] * 1e3);
    return 0;
}
