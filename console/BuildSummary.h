#pragma once

// Gathers a build's lines and warnings as they run, and makes the result at its end: the map's
// figures from its .bsp and what changed since the map's last build.

#include "BuildEvents.h"
#include "BuildHistory.h"
#include "WarningTally.h"

#include <vector>

namespace tessark::console {

class BuildSummary {
public:
    explicit BuildSummary(BuildHistory history)
        : m_history(std::move(history))
    {
    }

    WarningTally& warnings() { return m_warnings; }
    void addLine(LineRecord line);
    bool anyFailed() const;
    // Reads the figures of the map the build made and remembers them with the stages' times.
    BuildResult finish(bool stopped, bool byUser = false) const;

private:
    BuildHistory m_history;
    WarningTally m_warnings;
    std::vector<LineRecord> m_lines;
};

} // namespace tessark::console
