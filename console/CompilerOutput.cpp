/*
 * Splits a compiler's output into lines and sorts them into phases, percents, fatal errors and
 * possible warnings. feed takes chunks cut anywhere: counterStep sees each character as it
 * arrives, so a counter moves before its line is complete, while endLine judges the collected head
 * of the line. The owner calls finish after the last chunk, or a last line without a line end is
 * lost.
 */
#include "CompilerOutput.h"

#include <cstdlib>

namespace tessark::console {

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "--- LightWorld ---", "-------- Brush CSG ---------", "-- Q3_LoadMapFromBSP --": the name inside.
std::string_view headerName(std::string_view line)
{
    // Five characters leave room for a name of one; a line of dashes alone strips down to nothing
    // and is no header.
    if (line.size() < 5 || line.substr(0, 2) != "--" || line.substr(line.size() - 2) != "--")
        return {};
    while (!line.empty() && line.front() == '-')
        line.remove_prefix(1);
    while (!line.empty() && line.back() == '-')
        line.remove_suffix(1);
    return trimmed(line);
}

// mbspc's "calculating reachability...": a phase without a header.
std::string_view calculatingName(std::string_view line)
{
    constexpr std::string_view head = "calculating ";
    if (line.substr(0, head.size()) != head || line.size() < head.size() + 4
        || line.substr(line.size() - 3) != "...")
        return {};
    return line.substr(0, line.size() - 3);
}

// mbspc's "  66.0%" (between carriage returns): the percent, or -1.
int mbspcPercent(std::string_view line)
{
    if (line.size() < 2 || line.back() != '%')
        return -1;
    line.remove_suffix(1);
    bool point = false;
    for (const char c : line) {
        if (c == '.' && !point)
            point = true;
        else if (!isDigit(c))
            return -1;
    }
    // atoi stops at the point, so "66.0" gives 66.
    const int percent = std::atoi(std::string(line).c_str());
    return percent <= 100 ? percent : -1;
}

} // namespace

CompilerOutput::CompilerOutput(BuildEvents& events, WarningTally& warnings)
    : m_events(events)
    , m_warnings(warnings)
{
}

void CompilerOutput::setPercent(int percent)
{
    // Repeats are dropped. endLine sets -1 at a new phase, so that its first percent is told even
    // if it equals the last one.
    if (percent == m_percent)
        return;
    m_percent = percent;
    m_events.percentChanged(percent);
}

void CompilerOutput::counterStep(char c)
{
    if (m_counterSteps < 0)
        return;
    if (m_counterClosing) {
        // " (seconds)" closes the counter; anything else ends it.
        if (c == '(' && m_counterSteps >= 2)
            setPercent(100);
        if (c != ' ')
            m_counterSteps = -1;
        return;
    }
    if (m_counterSteps == 0 && c != '0') {
        m_counterSteps = -1;
    } else if (isDigit(c) || c == '.') {
        // A lone "0" may begin any line; "0." is a counter.
        if (++m_counterSteps >= 2) {
            // Works on characters, digits and dots alike: the 2nd gives 1 * 5 / 2 = 2, the 21st
            // gives 50, the 40th 97. The closing bracket brings the 100.
            const int percent = (m_counterSteps - 1) * 5 / 2;
            setPercent(percent < 100 ? percent : 100);
        }
    } else if (c == ' ') {
        m_counterClosing = true;
    } else {
        m_counterSteps = -1;
    }
}

void CompilerOutput::feed(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            // A carriage return ends a line too, as mbspc redraws its percent with it.
            endLine();
            continue;
        }
        counterStep(c);
        if (m_line.size() < lineHead)
            m_line += c;
    }
}

void CompilerOutput::finish()
{
    if (!m_line.empty())
        endLine();
}

void CompilerOutput::endLine()
{
    // A view into m_line, so the clear has to come last, and a receiver must copy a phase name it
    // wants to keep.
    const std::string_view line = trimmed(m_line);
    m_counterSteps = 0;
    m_counterClosing = false;
    // Blank lines after the banner are passed over. The text found here replaces an earlier
    // "ERROR: " line, while such a line never replaces a text already held.
    if (m_errorNext && !line.empty()) {
        m_fatalError = std::string(line);
        m_errorNext = false;
    } else if (line.find("*** ERROR ***") != std::string_view::npos) {
        m_errorNext = true;
    } else if (line.substr(0, 7) == "ERROR: " && m_fatalError.empty()) {
        m_fatalError = std::string(trimmed(line.substr(7)));
    }
    // Not tied to the error check above, so an error's text goes on to the warnings as well.
    if (const std::string_view name = headerName(line); !name.empty()) {
        m_percent = -1;
        m_events.phaseBegan(name);
    } else if (const std::string_view phase = calculatingName(line); !phase.empty()) {
        m_percent = -1;
        m_events.phaseBegan(phase);
    } else if (const int percent = mbspcPercent(line); percent >= 0) {
        setPercent(percent);
    } else {
        m_warnings.addLine(line);
    }
    m_line.clear();
}

} // namespace tessark::console
