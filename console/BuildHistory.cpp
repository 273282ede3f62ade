/*
 * Keeps the last builds of maps in a text file and tells how a new build differs from the old one.
 * find and remember both go through readAll, which parses the file anew, so the object itself
 * holds nothing but the path. remember writes the new build and then the older ones to a part
 * file, which takes the old file's place in one step. Whoever wants the changes has to call find
 * before remember, as remember drops the map's former line.
 */
#include "BuildHistory.h"

#include "ResultText.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tessark::console {

namespace fs = std::filesystem;

namespace {

// A wrong file in its place costs no more than this to read; a line no more than its own bound.
constexpr std::uintmax_t maxFileBytes = 1 << 20;
constexpr size_t maxLineBytes = 8192;

// The rows serve lineOf, parseLine and changesSince alike. `key` stands in the file, so renaming
// one loses that figure from files already written; `name` is what the user sees.
struct Figure {
    const char* key;
    const char* name;
    long MapFigures::*field;
};
constexpr Figure figureRows[] = {
    { "drawsurfaces", "draw surfaces", &MapFigures::drawSurfaces },
    { "lightmaps", "lightmaps", &MapFigures::lightmaps },
    { "brushes", "brushes", &MapFigures::brushes },
    { "entities", "entities", &MapFigures::entities },
};

// One map a line: its path, then "key=value" fields, tab-separated. A path holding a tab or a
// line end is not remembered.
std::string lineOf(const std::string& bsp, const PastBuild& build)
{
    std::string line = bsp;
    if (build.figures) {
        for (const Figure& row : figureRows)
            line += std::string("\t") + row.key + "=" + std::to_string((*build.figures).*row.field);
        // Written apart from the table, whose member pointers take only long fields.
        line += "\tbytes=" + std::to_string(build.figures->bytes);
    }
    for (const auto& [stage, ms] : build.stageMilliseconds)
        line += "\ttime " + stage + "=" + std::to_string(ms);
    return line;
}

std::optional<std::pair<std::string, PastBuild>> parseLine(const std::string& line)
{
    std::istringstream fields(line);
    std::string bsp;
    // An empty line, or one that starts with a tab, has no path and is dropped.
    if (!std::getline(fields, bsp, '\t') || bsp.empty())
        return std::nullopt;
    PastBuild build;
    MapFigures figures;
    bool any = false;
    for (std::string field; std::getline(fields, field, '\t');) {
        const size_t equals = field.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = field.substr(0, equals);
        // Text that is no number gives 0. "time LIGHT=5000" has the key "time LIGHT", which makes
        // 5000 ms for the stage "LIGHT".
        const long long value = std::atoll(field.c_str() + equals + 1);
        if (key.rfind("time ", 0) == 0)
            build.stageMilliseconds.emplace_back(key.substr(5), long(value));
        else if (key == "bytes")
            figures.bytes = std::uint64_t(value), any = true;
        for (const Figure& row : figureRows)
            if (key == row.key)
                figures.*row.field = long(value), any = true;
    }
    // A line with times alone leaves the figures unset, so that changesSince does not compare
    // against zeros.
    if (any)
        build.figures = figures;
    return std::make_pair(bsp, build);
}

} // namespace

std::vector<Change> changesSince(const PastBuild& before, const PastBuild& now)
{
    std::vector<Change> changes;
    if (before.figures && now.figures) {
        for (const Figure& row : figureRows) {
            const long was = (*before.figures).*row.field, is = (*now.figures).*row.field;
            if (was != is)
                changes.push_back({ row.name, std::to_string(was), std::to_string(is) });
        }
        // Compared as the user reads them: two sizes with the same text are no change. The stage
        // times below follow the same rule.
        if (sizeText(before.figures->bytes) != sizeText(now.figures->bytes))
            changes.push_back({ "size", sizeText(before.figures->bytes), sizeText(now.figures->bytes) });
    }
    for (const auto& [stage, ms] : now.stageMilliseconds) {
        // A stage that ran in only one of the two builds finds no partner and is left out.
        for (const auto& [pastStage, pastMs] : before.stageMilliseconds) {
            if (pastStage == stage && clockText(pastMs) != clockText(ms)) {
                changes.push_back({ stage, clockText(pastMs), clockText(ms) });
                break;
            }
        }
    }
    return changes;
}

std::string BuildHistory::defaultFile()
{
    // A relative path is passed over, as it would depend on the directory the console was started
    // in.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/tessark/builds";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/tessark/builds";
    // With an empty path readAll finds nothing and remember refuses to write.
    return {};
}

std::vector<std::pair<std::string, PastBuild>> BuildHistory::readAll() const
{
    std::vector<std::pair<std::string, PastBuild>> builds;
    std::error_code error;
    // On an error file_size gives the largest value there is, so the size check refuses that file
    // too.
    if (m_file.empty() || !fs::is_regular_file(m_file, error) || fs::file_size(m_file, error) > maxFileBytes)
        return builds;
    std::ifstream in(m_file, std::ios::binary);
    for (std::string line; builds.size() < maxMaps && std::getline(in, line);) {
        if (line.size() > maxLineBytes)
            continue;
        if (auto build = parseLine(line))
            builds.push_back(std::move(*build));
    }
    return builds;
}

std::optional<PastBuild> BuildHistory::find(const std::string& bsp) const
{
    for (auto& [path, build] : readAll())
        if (path == bsp)
            return build;
    return std::nullopt;
}

bool BuildHistory::remember(const std::string& bsp, const PastBuild& build) const
{
    if (m_file.empty() || bsp.find_first_of("\t\r\n") != std::string::npos)
        return false;
    std::error_code error;
    fs::create_directories(fs::path(m_file).parent_path(), error);
    // The process id keeps two consoles from writing into the same part file.
    const std::string part = m_file + ".part" + std::to_string(getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << lineOf(bsp, build) << '\n';
        // The new build is the first one kept. The map's former line is skipped before the count
        // goes up, so with maxMaps at 200 up to 199 other maps follow.
        size_t kept = 1;
        for (const auto& [path, past] : readAll()) {
            if (path == bsp || kept++ >= maxMaps)
                continue;
            out << lineOf(path, past) << '\n';
        }
        // Checked before the swap, so that a full disk leaves the old file in place.
        if (!out.flush()) {
            fs::remove(part, error);
            return false;
        }
    }
    // Swapped with the old file, which then goes: a rename over it would make ext4 write the new
    // one out first (its guard against empty files after a crash), a wait at the end of every
    // build for a file that only tells what changed.
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, m_file.c_str(), RENAME_EXCHANGE) != 0)
        fs::rename(part, m_file, error);
    if (!error) {
        // Holds the old file after an exchange. The plain rename, as on the first build when there
        // is nothing to exchange with, leaves nothing here to remove.
        fs::remove(part, error);
        return true;
    }
    fs::remove(part, error);
    return false;
}

} // namespace tessark::console
