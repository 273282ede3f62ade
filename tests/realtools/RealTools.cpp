/*
 * Finds the real q3map2 and mbspc executables, makes a small map and texture for them, and reads
 * back what q3map2 reports about a compiled BSP. Both finders go through findTool, which gathers
 * candidate paths and test-runs an executable one with -help before accepting it. The map text is
 * put together from box brushes, and its faces name the texture that writeTestTexture puts on
 * disk. bspReport uses the same process runner, with a tool path supplied by the caller. Nothing
 * is cached, so a repeated call searches or runs again.
 */
#include "RealTools.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessark::testing {

namespace fs = std::filesystem;

namespace {

// Runs `program` with `args` (no shell), its output and errors in one text; the exit status.
int run(const std::string& program, const std::vector<std::string>& args, std::string& output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv { const_cast<char*>(program.c_str()) };
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 is the status findTool looks for.
        _exit(127);
    }
    // The parent must drop its write end before reading, since read reports the end only once no
    // write end is open. Reading to the end before waitpid keeps a tool with much output from
    // blocking on a full pipe.
    close(pipeFds[1]);
    std::array<char, 4096> buffer;
    for (ssize_t n; (n = read(pipeFds[0], buffer.data(), buffer.size())) > 0;)
        output.append(buffer.data(), std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> findTool(const char* variable, const char* name)
{
    std::vector<fs::path> candidates;
    // A non-empty variable is the only candidate: if its path is unusable, neither the shared
    // folder nor PATH is tried.
    if (const char* set = std::getenv(variable); set && *set)
        candidates.emplace_back(set);
    else {
        candidates.push_back(fs::path(TESSARK_SOURCE_DIR) / ".." / "shared" / "realtools" / name);
        if (const char* path = std::getenv("PATH")) {
            std::istringstream folders(path);
            for (std::string folder; std::getline(folders, folder, ':');)
                if (!folder.empty())
                    candidates.push_back(fs::path(folder) / name);
        }
    }
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (!fs::is_regular_file(candidate, error) || access(candidate.c_str(), X_OK) != 0)
            continue;
        // A build whose libraries are missing here cannot stand in for the tool.
        std::string output;
        // Any status but 127 counts as runnable, even an error status from -help. The dynamic
        // loader also exits with 127 when a shared library is missing.
        if (run(fs::absolute(candidate).lexically_normal().string(), { "-help" }, output) == 127)
            continue;
        return fs::absolute(candidate).lexically_normal().string();
    }
    return std::nullopt;
}

std::string face(const std::array<int, 9>& p)
{
    // The longest line fits: 54 fixed characters, nine ints of up to 11 characters (99) and the
    // terminator make 154.
    char line[160];
    std::snprintf(line, sizeof line,
        "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) tessark/wall 0 0 0 0.5 0.5 0 0 0\n", p[0], p[1], p[2], p[3],
        p[4], p[5], p[6], p[7], p[8]);
    return line;
}

// An axis-aligned brush; each face's three points turn so that its normal faces outwards.
std::string brush(int x1, int y1, int z1, int x2, int y2, int z2)
{
    // For points a, b, c the normal is (a - b) x (c - b). On the x2 face that is (0,1,0) x (0,0,1)
    // = (1,0,0); the x1 face reverses the order and gets (-1,0,0). Each first corner must be the
    // smaller one.
    return "{\n" + face({ x2, 1, 0, x2, 0, 0, x2, 0, 1 }) + face({ x1, 0, 1, x1, 0, 0, x1, 1, 0 })
        + face({ 0, y2, 1, 0, y2, 0, 1, y2, 0 }) + face({ 1, y1, 0, 0, y1, 0, 0, y1, 1 })
        + face({ 1, 0, z2, 0, 0, z2, 0, 1, z2 }) + face({ 0, 1, z1, 0, 0, z1, 1, 0, z1 }) + "}\n";
}

} // namespace

std::optional<std::string> realQ3map2()
{
    return findTool("TESSARK_Q3MAP2", "q3map2");
}
std::optional<std::string> realMbspc()
{
    return findTool("TESSARK_MBSPC", "mbspc");
}

std::string missingToolReason(const char* tool)
{
    return std::string("no runnable ") + tool + ": set $TESSARK_"
        + (std::string(tool) == "q3map2" ? "Q3MAP2" : "MBSPC")
        + ", put it in ../shared/realtools beside the checkout, or on PATH (with its libraries installed)";
}

std::string testMapText(TestMap map)
{
    const int r = 256, t = 16;
    // The room inside spans -256 to 256 on each axis. Floor and ceiling reach from -272 to 272 and
    // the side walls stand between them, so the brushes touch without overlapping.
    std::string walls = brush(-r - t, -r - t, -r - t, r + t, r + t, -r)
        + brush(-r - t, -r - t, r, r + t, r + t, r + t) + brush(-r - t, -r - t, -r, -r, r + t, r)
        + brush(r, -r - t, -r, r + t, r + t, r) + brush(-r, -r - t, -r, r, -r, r);
    if (map != TestMap::Leaking)
        walls += brush(-r, r, -r, r, r + t, r);
    // The brace meant to end worldspawn now closes this brush instead, leaving the entity open.
    if (map == TestMap::SyntaxError)
        walls += "{\n( 0 0 0 ) ( 1 0 0 ) tessark/wall 0 0\n";
    return "{\n\"classname\" \"worldspawn\"\n" + walls + "}\n"
        + "{\n\"classname\" \"light\"\n\"origin\" \"0 0 64\"\n\"light\" \"400\"\n}\n"
          "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"0 0 -200\"\n}\n";
}

void writeTestTexture(const std::string& gameFolder)
{
    const fs::path folder = fs::path(gameFolder) / "baseq3" / "textures" / "tessark";
    fs::create_directories(folder);
    std::ofstream tga(folder / "wall.tga", std::ios::binary);
    // Uncompressed 24-bit TGA, 8 by 8.
    const unsigned char header[18] = { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0 };
    tga.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int i = 0; i < 64; ++i)
        tga.write("\x28\x78\xc8", 3);
}

BspReport bspReport(const std::string& q3map2, const std::string& bsp)
{
    BspReport report;
    // The exit status is ignored: after a failed run, text holds whatever was printed and the
    // numbers stay -1 unless a matching line appears.
    run(q3map2, { "-info", bsp }, report.text);
    std::istringstream lines(report.text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // "        1 lightmaps         49152", "          visibility           72"
        if (w.size() == 3 && w[1] == "lightmaps")
            report.lightmaps = std::atoi(w[0].c_str());
        if (w.size() == 2 && w[0] == "visibility")
            report.visibility = std::atol(w[1].c_str());
    }
    return report;
}

} // namespace tessark::testing
