// The console telling a Vantrel its build (--report-to): with nobody there, or a Vantrel that
// goes during the build, the build runs to its end as it would alone and nothing is said of it.

#include "TerminalRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using tessark::testing::TerminalRun;

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        char pattern[] = "/tmp/report-tests-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

// A Vantrel that takes the console's connection and closes it at once.
int listenAndLeave(const std::string& path)
{
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(server, 1) != 0)
        return -1;
    return server;
}

} // namespace

TEST(ReportTo, TheBuildGoesOnAloneWhenVantrelIsNotThereOrGoes)
{
    Folder folder;
    const std::string socketPath = folder.path + "/events";
    const int server = listenAndLeave(socketPath);
    ASSERT_GE(server, 0);
    {
        std::ofstream script(folder.path + "/tessark.bat");
        script << "\"" TESSARK_STANDIN "\" -bsp first arena.map\r\n\"" TESSARK_STANDIN
                  "\" -vis second arena.bsp\r\n";
    }
    const struct {
        const char* name;
        std::string socket;
    } cases[] = { { "nobody listens", folder.path + "/nobody" }, { "Vantrel goes", socketPath } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRun run(folder.path, { VANTREL_CONSOLE, "--report-to", c.socket, "tessark.bat" });
        if (c.socket == socketPath) {
            const int taken = accept(server, nullptr, nullptr);
            ASSERT_GE(taken, 0);
            close(taken);
        }
        EXPECT_EQ(run.finish(20000), 0) << run.seen();
        EXPECT_NE(run.seen().find("[VIS] done"), std::string::npos) << run.seen();
        EXPECT_EQ(run.seen().find("vantrel-console:"), std::string::npos) << run.seen();
    }
    close(server);
}
