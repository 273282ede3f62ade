#pragma once

// The texts the console shows of a build: the status line under a running line, the terminal's
// title, the line's last status and the result at the end. Pure: values in, text out.

#include "BuildEvents.h"

#include <string>

namespace tessark::console {

struct LiveLine {
    std::string label; // "LIGHT", "bot file", "q3map2"
    std::string phase; // "" before the compiler names one
    int percent = -1; // -1 when the phase gives none
    long elapsedMs = 0;
    std::string map; // the map's name ("arena"), for the title
};

// "[LIGHT] IlluminateRawLightmap  ########............  43%  1:02", cut to `columns` characters.
std::string statusText(const LiveLine& line, int columns);
// "LIGHT 43% — arena".
std::string titleText(const LiveLine& line);
// The line left in place once the line ended: "[LIGHT] done in 1:02", "[VIS] failed (status 1) after 0:00".
std::string endText(const std::string& label, const LineEnd& end);
// The result after the script's last line, its lines ended by "\n".
std::string resultText(const BuildResult& result);

// "1:02", "1:02:03".
std::string clockText(long milliseconds);
// "812 bytes", "71 KB", "14 MB".
std::string sizeText(std::uint64_t bytes);

// "arena" of "/q/baseq3/maps/arena.bsp".
std::string mapName(const std::string& path);

} // namespace tessark::console
