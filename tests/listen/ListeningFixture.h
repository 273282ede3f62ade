#pragma once

// radiant-host listening, as the listening tests drive it: the host on a free port, the stand-in
// compiler, a client of the test's own.

#include "FakeVantrel.h"
#include "FileBytes.h"
#include "HostProcess.h"
#include "Loopback.h"
#include "MainLoop.h"
#include "PrivateBus.h"
#include "RealTools.h"
#include "StreamFixture.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace tessark::testing {

inline constexpr char kNoBus[] = "unix:path=/nonexistent/bus";
inline constexpr char kListening[] = "[listen] listening on 127.0.0.1:";

inline std::string le32(std::uint32_t value)
{
    return { char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24) };
}

// `stream` with a first line that names `map` as the map compiled, as q3map2 names it.
inline std::string entering(const std::string& map, const std::string& stream)
{
    const std::string opening = header();
    return opening + frame("<message level=\"1\">entering " + map + "\n</message>")
        + stream.substr(opening.size());
}

// A compiler of the test's own on a blocking socket; the host is another process.
class Client {
public:
    explicit Client(int port)
        : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Client() { end(); }

    bool connected() const { return m_fd >= 0; }
    bool send(const std::string& bytes)
    {
        return connected() && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // True when the host closed its end within the time.
    bool closedByHost(int timeoutMs)
    {
        pollfd watch { m_fd, POLLIN, 0 };
        char byte;
        return connected() && poll(&watch, 1, timeoutMs) == 1 && recv(m_fd, &byte, 1, 0) <= 0;
    }
    // Ends the connection with a reset instead of a close.
    void reset()
    {
        const linger abort { 1, 0 };
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        end();
    }
    void end()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class Listening : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_autofree gchar* made = g_dir_make_tmp("listen-XXXXXX", nullptr);
        ASSERT_TRUE(made);
        dir = made;
        std::filesystem::create_directory(dir + "/maps");
        map = dir + "/maps/dm1.map";
        writeFile(map, "// a map\n");
        openMap = dir + "/maps/open.map";
        writeFile(openMap, "// the map open in the editor\n");
        // The stand-in takes its name from the link, as the real tool's file name.
        std::filesystem::create_symlink(TESSARK_STANDIN, dir + "/q3map.exe");
    }
    void TearDown() override
    {
        host.reset();
        std::filesystem::remove_all(dir);
    }

    void startHost(
        const std::vector<std::string>& extra, int timeoutMs = 500, const std::string& bus = kNoBus)
    {
        // Any free port unless `extra` names one (the last option counts): tests run side by side.
        std::vector<std::string> arguments { "--plugin", TESSARK_PLUGIN_PATH, "--listen-port", "0",
            "--listen-timeout", std::to_string(timeoutMs) };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        host = std::make_unique<HostProcess>(TESSARK_HOST_PATH, arguments, bus);
    }

    // After the listening line: the port it names.
    int port()
    {
        std::optional<std::string> rest = host->readUntil("\n");
        return rest ? std::atoi(rest->c_str()) : -1;
    }

    // The "listen" command up to its listening line; the port, or -1.
    int listen()
    {
        host->send("listen");
        const std::optional<std::string> start = host->readUntil(kListening);
        EXPECT_EQ(start, std::string("[editor] start listening\n") + kListening) << host->output();
        return start ? port() : -1;
    }

    // The console up to and including the end-of-build line.
    std::string untilStatus()
    {
        std::optional<std::string> chunk = host->readUntil("[listen] build over, status ");
        std::optional<std::string> rest = host->readUntil("\n");
        return chunk && rest ? *chunk + *rest : "(no end) " + host->output();
    }

    // The stand-in compiler with "-connect 127.0.0.1:PORT", replaying `stream` (its own
    // built-in stream when there is none); its standard output.
    std::string compile(int port, const std::optional<std::string>& stream)
    {
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
        g_subprocess_launcher_setenv(launcher, "TESSARK_STANDIN_RECORD", (dir + "/record.txt").c_str(), TRUE);
        if (stream) {
            writeFile(dir + "/stream.bin", *stream);
            g_subprocess_launcher_setenv(
                launcher, "TESSARK_STANDIN_STREAM", (dir + "/stream.bin").c_str(), TRUE);
        } else {
            g_subprocess_launcher_unsetenv(launcher, "TESSARK_STANDIN_STREAM");
        }
        const std::string address = "127.0.0.1:" + std::to_string(port);
        return run(launcher, { dir + "/q3map.exe", "-connect", address, map });
    }

    // Runs `command` (no shell) from `launcher`, which it takes; its standard output.
    std::string run(GSubprocessLauncher* launcher, const std::vector<std::string>& command)
    {
        std::vector<const gchar*> argv;
        for (const std::string& word : command)
            argv.push_back(word.c_str());
        argv.push_back(nullptr);
        GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
        g_object_unref(launcher);
        if (!process)
            return "(not started)";
        // The host's output is read meanwhile, so that neither side waits for the other.
        struct Run {
            bool done = false;
            std::string output;
        } run;
        g_subprocess_communicate_utf8_async(
            process, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* run = static_cast<Run*>(data);
                gchar* out = nullptr;
                if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr, nullptr)
                    && out)
                    run->output = out;
                g_free(out);
                run->done = true;
            },
            &run);
        runUntil([&] { return run.done; }, 20000);
        g_object_unref(process);
        return run.output;
    }

    std::string standinOutput() const
    {
        return "q3map.exe stand-in, 3 arguments\nq3map.exe: done with " + map + "\n";
    }

    std::string dir, map, openMap;
    std::unique_ptr<HostProcess> host;
};

} // namespace tessark::testing
