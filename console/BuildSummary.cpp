/*
 * Collects the lines of a build and turns them into its result. finish works from the lines to the
 * map file, from there to the figures, and last to the history; it returns early when no map stage
 * ran or the file gives no figures, and then nothing is remembered.
 */
#include "BuildSummary.h"

#include "BspFigures.h"
#include "LineStage.h"

#include <filesystem>

namespace tessark::console {

namespace {

bool isMapStage(Stage stage)
{
    return stage == Stage::Bsp || stage == Stage::Vis || stage == Stage::Light || stage == Stage::Vlight;
}

} // namespace

void BuildSummary::addLine(LineRecord line)
{
    m_lines.push_back(std::move(line));
}

bool BuildSummary::anyFailed() const
{
    for (const LineRecord& line : m_lines)
        if (line.end.status == LineStatus::Failed)
            return true;
    return false;
}

BuildResult BuildSummary::finish(bool stopped, bool byUser) const
{
    BuildResult result;
    result.lines = m_lines;
    result.stopped = stopped;
    result.stoppedByUser = byUser;
    result.warnings = m_warnings.groups();
    PastBuild now;
    for (const LineRecord& line : m_lines) {
        // The last map stage decides, even one that failed.
        if (isMapStage(line.start.stage))
            result.bsp = bspOf(line.start);
        if (line.end.status != LineStatus::Done || line.start.stage == Stage::Game
            || line.start.stage == Stage::Other)
            continue;
        // A stage that ran twice keeps only its last time.
        std::erase_if(
            now.stageMilliseconds, [&](const auto& time) { return time.first == line.start.label; });
        now.stageMilliseconds.emplace_back(line.start.label, long(line.end.elapsed.count()));
    }
    if (result.bsp.empty())
        return result;
    std::error_code error;
    const std::string pointfile = result.bsp.substr(0, result.bsp.size() - 4) + ".lin";
    // Looked for only after a leak warning, so an old .lin file is not taken for this build's.
    if (m_warnings.leaked() && std::filesystem::exists(pointfile, error))
        result.pointfile = pointfile;
    result.figures = readBspFigures(result.bsp);
    if (!result.figures)
        return result;
    now.figures = result.figures;
    // "maps/../maps/a.bsp" and "maps/a.bsp" get the same key.
    const std::string key = std::filesystem::absolute(result.bsp, error).lexically_normal().string();
    if (const std::optional<PastBuild> before = m_history.find(key)) {
        result.builtBefore = true;
        result.changes = changesSince(*before, now);
    }
    // After the find above, which would otherwise return this very build.
    m_history.remember(key, now);
    return result;
}

} // namespace tessark::console
