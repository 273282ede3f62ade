#pragma once

// The compilers' warnings of a build, grouped by what the mapper has to do about them.

#include "BuildEvents.h"

#include <array>
#include <string_view>
#include <vector>

namespace tessark::console {

class WarningTally {
public:
    // One line of q3map2's or mbspc's output, without its line end.
    void addLine(std::string_view line);
    // The kinds seen, in the order of WarningKind, each with its count and first example.
    std::vector<WarningGroup> groups() const;
    bool leaked() const { return m_groups[size_t(WarningKind::Leak)].count > 0; }

private:
    void count(WarningKind kind, std::string_view example);

    std::array<WarningGroup, 5> m_groups {};
    bool m_leakNamed = false; // the leak's example is the entity that leaked, once it is known
};

// "textures or shaders not found", "leak", ...
std::string_view warningName(WarningKind kind);
// One line of what to do, in Vantrel's terms.
std::string_view warningHint(WarningKind kind);

} // namespace tessark::console
