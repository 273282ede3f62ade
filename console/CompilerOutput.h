#pragma once

// Reads a compiler's output as it comes, for its phase, its progress and its warnings: q3map2's
// "--- LightWorld ---" and "0...1...2...", mbspc's "-------- Brush CSG ---------",
// "calculating reachability..." and " 66.0%". It keeps one line's head at a time, so its memory
// does not grow with the output.

#include "BuildEvents.h"
#include "WarningTally.h"

#include <string>
#include <string_view>

namespace tessark::console {

class CompilerOutput {
public:
    // Phases and percents go to `events`, warnings to `warnings`.
    CompilerOutput(BuildEvents& events, WarningTally& warnings);

    void feed(std::string_view bytes);
    // The output ended: a last line without its end counts too.
    void finish();
    // The compiler's words for the error that ended it ("Error opening x.prt: ..."), "" if none.
    const std::string& fatalError() const { return m_fatalError; }

    // The part of a line that is read; the rest of a longer one is skipped.
    static constexpr size_t lineHead = 1024;

private:
    void endLine();
    void counterStep(char c);
    void setPercent(int percent);

    BuildEvents& m_events;
    WarningTally& m_warnings;
    std::string m_line;
    bool m_errorNext = false; // q3map2 names a fatal error on the line after its banner
    std::string m_fatalError;
    // q3map2's counter, "0...1...2...9... (12)": 40 steps of 2.5 %, then the seconds it took.
    int m_counterSteps = 0; // characters of the counter on this line; -1 when the line is no counter
    bool m_counterClosing = false; // after the counter's blank
    int m_percent = -1;
};

} // namespace tessark::console
