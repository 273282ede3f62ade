#pragma once

// Which stage of a build a script line is, from its words alone.

#include "BuildEvents.h"

#include <string>
#include <vector>

namespace tessark::console {

// `words[0]` is the program. The bot-file compiler (a program named like bspc or mbspc) is the
// bot file; a line with "+map" or "+devmap" is the game; a line with q3map2's stage flag is that
// stage (-bsp, -vis, -light, -vlight), and one without a flag working on a .map is BSP. Anything
// else is Other, labelled by its program's file name.
LineStart describeLine(std::size_t number, const std::vector<std::string>& words);

// The .bsp a map stage line makes or works on ("/q/maps/arena.map" -> "/q/maps/arena.bsp").
std::string bspOf(const LineStart& line);

} // namespace tessark::console
