// The compile listener on a heavy map's stream. Writes a map of 100,000 entities (misc_models whose
// files are missing: q3map2 -v says so for each, about 8.9 MB of stream), records the real q3map2's
// stream from it once, then takes in turn:
// - intake: the recording replayed into radiant-host's listener (the stream's messages five times
//   over in one stage, sent as fast as the listener reads them), its console to a file, from the
//   connection to the stage's closing line; floor: the replay reader (this program with "reader":
//   reads the stream and writes it to a file as fast as it can);
// - the compile: q3map2 -v -connect on the map with radiant-host listening, against the same with
//   the replay reader, and with nothing listening (then q3map2 builds no stream at all).
// Usage: listen_bench Q3MAP2 RADIANT_HOST PLUGIN [RUNS]; with $LISTEN_BENCH_STREAM naming a file,
// the recording is kept there and taken from there the next time.
#include "recorded_stream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReplays = 5;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int listenOn(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        std::perror("listen_bench: listen");
        std::exit(1);
    }
    return fd;
}

int freePort()
{
    const int fd = listenOn(0);
    sockaddr_in address {};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("listen_bench: connect");
        std::exit(1);
    }
    return fd;
}

void sendAll(int fd, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            std::perror("listen_bench: send");
            std::exit(1);
        }
        sent += std::size_t(n);
    }
}

std::string readAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, std::size_t(n));
    return bytes;
}

// The floor: takes one connection and writes what it reads to standard output, then "end". Like
// the listener it lets the next messages gather for 2 ms once it has read all that waited.
int replayReader(int port)
{
    const int listener = listenOn(port);
    const char ready[] = "listening\n";
    write(1, ready, sizeof ready - 1);
    const int fd = accept(listener, nullptr, nullptr);
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        write(1, buffer, std::size_t(n));
        int waiting = 0;
        if (ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    write(1, "end\n", 4);
    return 0;
}

struct Child {
    pid_t pid = -1;
    int input = -1; // its standard input, or -1
};

// `out` becomes its standard output (and error), /dev/null when empty.
Child spawn(std::vector<std::string> command, const std::string& out, bool withInput)
{
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = { -1, -1 };
    if (withInput) {
        pipe2(pipeEnds, O_CLOEXEC);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    }
    posix_spawn_file_actions_addopen(
        &actions, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "listen_bench: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (withInput) {
        close(pipeEnds[0]);
        child.input = pipeEnds[1];
    }
    return child;
}

void finish(Child& child)
{
    if (child.input >= 0)
        close(child.input);
    int status = 0;
    waitpid(child.pid, &status, 0);
}

// Waits until the file `path` ends with `tail`; the bytes of the file are not read otherwise.
void awaitTail(const std::string& path, const std::string& tail)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT, 0644);
    off_t seen = -1;
    std::string end(tail.size(), '\0');
    for (;;) {
        struct stat info { };
        fstat(fd, &info);
        if (info.st_size != seen && info.st_size >= off_t(tail.size())) {
            seen = info.st_size;
            if (pread(fd, end.data(), end.size(), info.st_size - off_t(end.size())) == ssize_t(end.size())
                && end == tail)
                break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    close(fd);
}

void writeHeavyMap(const std::string& path)
{
    std::ofstream map(path);
    auto brush = [&](int x1, int y1, int z1, int x2, int y2, int z2) {
        const int planes[6][9]
            = { { x1, y1, z1, x1, y2, z1, x1, y1, z2 }, { x2, y1, z1, x2, y1, z2, x2, y2, z1 },
                  { x1, y1, z1, x1, y1, z2, x2, y1, z1 }, { x1, y2, z1, x2, y2, z1, x1, y2, z2 },
                  { x1, y1, z1, x2, y1, z1, x1, y2, z1 }, { x1, y1, z2, x1, y2, z2, x2, y1, z2 } };
        map << "{\n";
        for (const auto& p : planes)
            map << "( " << p[0] << ' ' << p[1] << ' ' << p[2] << " ) ( " << p[3] << ' ' << p[4] << ' ' << p[5]
                << " ) ( " << p[6] << ' ' << p[7] << ' ' << p[8] << " ) common/caulk 0 0 0 0.5 0.5 0 0 0\n";
        map << "}\n";
    };
    // A sealed room, so that the compile runs to its end.
    constexpr int s = 4096;
    map << "{\n\"classname\" \"worldspawn\"\n";
    brush(-s - 16, -s, -s, -s, s, s);
    brush(s, -s, -s, s + 16, s, s);
    brush(-s, -s - 16, -s, s, -s, s);
    brush(-s, s, -s, s, s + 16, s);
    brush(-s, -s, -s - 16, s, s, -s);
    brush(-s, -s, s, s, s, s + 16);
    map << "}\n";
    char entity[256];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(entity, sizeof entity,
            "{\n\"classname\" \"misc_model\"\n\"model\" "
            "\"models/mapobjects/heavy/props/missing_prop_%06d.md3\"\n"
            "\"origin\" \"%d %d %d\"\n}\n",
            i, i % 100 * 64 - 3200, i / 100 % 100 * 64 - 3200, i / 10000 * 64 - 300);
        map << entity;
    }
}

std::vector<std::string> compileCommand(const std::string& q3map2, const std::string& game, int port)
{
    return { q3map2, "-v", "-connect", "127.0.0.1:" + std::to_string(port), "-fs_basepath", game + "/",
        game + "/baseq3/maps/heavy.map" };
}

// The stream q3map2 sends, received as fast as it comes.
std::string record(const std::string& q3map2, const std::string& game)
{
    const int port = freePort();
    const int listener = listenOn(port);
    Child compiler = spawn(compileCommand(q3map2, game, port), "", false);
    const int fd = accept(listener, nullptr, nullptr);
    std::string stream = readAll(fd);
    close(fd);
    close(listener);
    finish(compiler);
    return stream;
}

std::string listeningLine(int port)
{
    return "[listen] listening on 127.0.0.1:" + std::to_string(port) + "\n";
}

std::vector<std::string> hostCommand(const std::string& host, const std::string& plugin, int port)
{
    return { host, "--plugin", plugin, "--listen-port", std::to_string(port), "--listen-timeout", "60000" };
}

// Milliseconds from the connection to the last byte taken.
double intake(const std::vector<std::string>& command, int port, bool isHost, const std::string& replay,
    const std::string& out, const std::string& done)
{
    Child child = spawn(command, out, isHost);
    if (isHost)
        write(child.input, "listen\n", 7);
    awaitTail(out, isHost ? listeningLine(port) : "listening\n");
    const int fd = connectTo(port);
    const auto start = Clock::now();
    sendAll(fd, replay);
    close(fd);
    awaitTail(out, done);
    const double ms = msSince(start);
    finish(child);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::uint64_t fnv1a(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "reader")
        return replayReader(std::atoi(argv[2]));
    if (argc < 4) {
        std::fprintf(stderr, "usage: listen_bench Q3MAP2 RADIANT_HOST PLUGIN [RUNS]\n");
        return 2;
    }
    const std::string q3map2 = argv[1], host = argv[2], plugin = argv[3];
    const int runs = argc > 4 ? std::atoi(argv[4]) : 11;
    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    self[std::max<ssize_t>(selfLength, 0)] = '\0';
    char folder[] = "/tmp/listen_bench_XXXXXX";
    const std::string dir = mkdtemp(folder);
    const std::string game = dir + "/game";
    std::filesystem::create_directories(game + "/baseq3/maps");
    writeHeavyMap(game + "/baseq3/maps/heavy.map");
    // A host started by a test has no session bus to reach.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);

    // $LISTEN_BENCH_STREAM keeps the recording, so that two builds' consoles can be compared.
    const char* kept = std::getenv("LISTEN_BENCH_STREAM");
    std::string stream = kept ? fileBytes(kept) : std::string();
    if (stream.empty()) {
        stream = record(q3map2, game);
        if (kept)
            std::ofstream(kept, std::ios::binary) << stream;
    }
    const std::string replay = repeated(stream, kReplays);
    const std::string console = dir + "/console.txt", floorOut = dir + "/reader.txt";
    std::vector<double> hostMs, floorMs;
    std::uint64_t consoleHash = 0;
    bool sameBytes = true;
    for (int i = 0; i < runs; ++i) {
        int port = freePort();
        hostMs.push_back(intake(
            hostCommand(host, plugin, port), port, true, replay, console, "[listen] stage 1 closed\n"));
        // The port in the console's lines changes from run to run; the rest may not.
        std::string bytes = fileBytes(console);
        const std::size_t portLine = bytes.find("[listen] listening on");
        bytes.erase(portLine, bytes.find('\n', portLine) - portLine);
        const std::uint64_t hash = fnv1a(bytes);
        sameBytes = sameBytes && (i == 0 || hash == consoleHash);
        consoleHash = hash;
        port = freePort();
        floorMs.push_back(
            intake({ self, "reader", std::to_string(port) }, port, false, replay, floorOut, "end\n"));
    }
    const double mb = double(replay.size()) / 1e6;
    std::printf("listener intake: a q3map2 -v stream of %.1f MB replayed %d times (%.1f MB), console to a "
                "file (%zu bytes, fnv1a %016llx, %s in every run)\n",
        double(stream.size()) / 1e6, kReplays, mb, fileBytes(console).size(), (unsigned long long)consoleHash,
        sameBytes ? "the same" : "NOT the same");
    std::printf(
        "listener intake (median of %d): radiant-host %.0f MB/s, floor (the replay reader) %.0f MB/s, "
        "ratio %.2f (goal at least 500 MB/s)\n",
        runs, mb / median(hostMs) * 1e3, mb / median(floorMs) * 1e3, median(hostMs) / median(floorMs));

    std::vector<double> withHost, withReader, none;
    for (int i = 0; i < runs; ++i) {
        const int port = freePort();
        Child listener = spawn(hostCommand(host, plugin, port), console, true);
        write(listener.input, "listen\n", 7);
        awaitTail(console, listeningLine(port));
        auto start = Clock::now();
        Child compiler = spawn(compileCommand(q3map2, game, port), "", false);
        finish(compiler);
        withHost.push_back(msSince(start));
        awaitTail(console, "[listen] stage 1 closed\n");
        finish(listener);

        Child reader = spawn({ self, "reader", std::to_string(port) }, floorOut, false);
        awaitTail(floorOut, "listening\n");
        start = Clock::now();
        compiler = spawn(compileCommand(q3map2, game, port), "", false);
        finish(compiler);
        withReader.push_back(msSince(start));
        finish(reader);

        start = Clock::now();
        compiler = spawn(compileCommand(q3map2, game, freePort()), "", false);
        finish(compiler);
        none.push_back(msSince(start));
    }
    // Without a listener q3map2 builds and sends no stream: the reader is the floor that takes
    // the same stream, and "no listener" shows what streaming costs the compiler itself.
    std::printf(
        "q3map2 -v on a heavy map (100,000 entities, median of %d): with radiant-host listening %.0f ms, "
        "floor (the replay reader) %.0f ms, ratio %.2f (goal at most 1.02); with no listener %.0f ms: "
        "radiant-host against it %.2f, the compiler's own streaming %.2f\n",
        runs, median(withHost), median(withReader), median(withHost) / median(withReader), median(none),
        median(withHost) / median(none), median(withReader) / median(none));
    std::filesystem::remove_all(dir);
    return 0;
}
