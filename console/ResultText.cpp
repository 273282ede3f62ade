/*
 * Turns build values into the text a terminal shows, without printing or keeping anything itself.
 * While a line runs, statusText and titleText render a LiveLine; endText and resultText render
 * what is known once a line or the build has ended. They share the small formatters for clock,
 * size, map name and status word, so a line's status reads the same in its end text and in the
 * final table.
 */
#include "ResultText.h"

#include "WarningTally.h"

#include <algorithm>
#include <cstdio>

namespace tessark::console {

namespace {

constexpr int barCells = 20;

// Pads on the right and never shortens: a text already at or over the width comes back as it is.
std::string padded(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The first `columns` characters of UTF-8 text, so that the status line never wraps.
std::string cut(const std::string& text, int columns)
{
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80)
            continue;
        // Continuation bytes were skipped above, so this counts characters and cuts only where a
        // new one starts. With 3 columns, "abcd" is cut on reaching "d", when seen is already 3,
        // while "abc" runs to the end and stays whole.
        if (seen++ == columns)
            return text.substr(0, i);
    }
    return text;
}

std::string statusWord(const LineEnd& end)
{
    // Done is tested first, so the exit status only matters for a line that did not succeed.
    if (end.status == LineStatus::Done)
        return "done";
    if (end.exitStatus == 127)
        return "not started";
    return "failed (status " + std::to_string(end.exitStatus) + ")";
}

} // namespace

std::string sizeText(std::uint64_t bytes)
{
    // The larger unit starts at ten of it, so that rounding to a whole number stays a small error.
    // Half a unit is added first to round to the nearest: 72900 bytes give (72900 + 512) / 1024 =
    // 71 KB, while 10239 stays in bytes.
    if (bytes >= 10ull << 20)
        return std::to_string((bytes + (1 << 19)) >> 20) + " MB";
    if (bytes >= 10 * 1024)
        return std::to_string((bytes + 512) / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string clockText(long milliseconds)
{
    // Part seconds are dropped, not rounded: 62900 ms is 62 s and gives "1:02". Hours appear from
    // 3600 s on, so 3723 s gives "1:02:03".
    const long seconds = milliseconds / 1000;
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

std::string mapName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.bsp" gives "a.b". A name whose only dot comes first, such
    // as ".bsp", is kept whole, as nothing would be left of it.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string statusText(const LiveLine& line, int columns)
{
    std::string text = "[" + line.label + "]";
    if (!line.phase.empty())
        text += " " + line.phase;
    if (line.percent >= 0) {
        // Expects a percent of at most 100, since the dots fill what the marks leave of barCells.
        // 43 gives 43 * 20 / 100 = 8 marks and 12 dots; rounding down means that the bar is full
        // only at 100.
        const int full = line.percent * barCells / 100;
        char percent[16];
        std::snprintf(percent, sizeof percent, " %3d%%", line.percent);
        text += "  " + std::string(size_t(full), '#') + std::string(size_t(barCells - full), '.') + percent;
    }
    text += "  " + clockText(line.elapsedMs);
    return cut(text, columns);
}

std::string titleText(const LiveLine& line)
{
    std::string title = line.label;
    if (line.percent >= 0)
        title.append(" ").append(std::to_string(line.percent)).append("%");
    if (!line.map.empty())
        title += " \u2014 " + line.map;
    return title;
}

std::string endText(const std::string& label, const LineEnd& end)
{
    return "[" + label + "] " + statusWord(end) + (end.status == LineStatus::Done ? " in " : " after ")
        + clockText(end.elapsed.count());
}

std::string resultText(const BuildResult& result)
{
    std::string text = "\n--- "
        + (result.bsp.empty() ? std::string("Build") : "Build of " + mapName(result.bsp))
        + (result.stoppedByUser  ? ": stopped by the user"
                : result.stopped ? ": stopped at a failing line"
                                 : "")
        + " ---\n";
    // The widest label and status must be known before the first row is written, hence two passes
    // over the lines.
    size_t labelWidth = 0, statusWidth = 0;
    for (const LineRecord& line : result.lines) {
        labelWidth = std::max(labelWidth, line.start.label.size());
        statusWidth = std::max(statusWidth, statusWord(line.end).size());
    }
    for (const LineRecord& line : result.lines) {
        text += "  line " + padded(std::to_string(line.start.number), 3) + " "
            + padded(line.start.label, labelWidth) + "  " + padded(statusWord(line.end), statusWidth) + "  "
            + clockText(line.end.elapsed.count());
        if (!line.error.empty())
            text += "  " + line.error;
        text += "\n";
    }
    // Without any line run, the absence of warnings says nothing, so it is not mentioned.
    if (result.warnings.empty() && !result.lines.empty())
        text += "No warnings.\n";
    for (const WarningGroup& group : result.warnings) {
        text += std::to_string(group.count) + " \u00d7 " + std::string(warningName(group.kind))
            + ", first: " + group.example + "\n";
        if (group.kind == WarningKind::Leak && !result.pointfile.empty())
            text += "    pointfile: " + result.pointfile + "\n";
        text += "    " + std::string(warningHint(group.kind)) + "\n";
    }
    if (result.figures) {
        const MapFigures& f = *result.figures;
        text += mapName(result.bsp) + ".bsp: " + std::to_string(f.drawSurfaces) + " draw surfaces, "
            + std::to_string(f.lightmaps) + " lightmaps, " + std::to_string(f.brushes) + " brushes, "
            + std::to_string(f.entities) + " entities, " + sizeText(f.bytes) + "\n";
    }
    // A first build prints neither this nor the list below: it has no changes, but nothing to
    // compare with either.
    if (result.builtBefore && result.changes.empty())
        text += "No change since its last build.\n";
    if (!result.changes.empty()) {
        text += "Since its last build:";
        for (size_t i = 0; i < result.changes.size(); ++i)
            text += std::string(i == 0 ? " " : ", ") + result.changes[i].what + " " + result.changes[i].before
                + " \u2192 " + result.changes[i].after;
        text += "\n";
    }
    return text;
}

} // namespace tessark::console
