#pragma once

// What the last build of each map came to, so that the next one can say what changed: one small
// file, the latest maps first, at most maxMaps of them.

#include "BuildEvents.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessark::console {

struct PastBuild {
    std::optional<MapFigures> figures;
    std::vector<std::pair<std::string, long>> stageMilliseconds; // "LIGHT" -> its time, lines that were done
};

// The figures and times that differ between two builds of a map, as the result shows them.
std::vector<Change> changesSince(const PastBuild& before, const PastBuild& now);

class BuildHistory {
public:
    static constexpr size_t maxMaps = 200;

    explicit BuildHistory(std::string file)
        : m_file(std::move(file))
    {
    }
    // $XDG_STATE_HOME/tessark/builds, else ~/.local/state/tessark/builds; "" without a home.
    static std::string defaultFile();

    std::optional<PastBuild> find(const std::string& bsp) const;
    // Puts `build` first as the map's last build, dropping the oldest beyond maxMaps. The file is
    // replaced whole, so that a console that is ended meanwhile leaves the old one; false when it
    // could not be written.
    bool remember(const std::string& bsp, const PastBuild& build) const;

private:
    std::vector<std::pair<std::string, PastBuild>> readAll() const;

    std::string m_file;
};

} // namespace tessark::console
