#pragma once

#include "FeedbackParser.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessark::host {

// The map that a line of the compiler says it compiles: q3map2 names the map it loads as
// "entering /full/path/dm1.map" (a region build: "dm1.reg"). Only a full path counts: the
// compiler's working folder is unknown here. Nothing for any other line (a script it enters).
std::optional<std::string> compiledMap(std::string_view line);

// The pointfile editors load to show a leak: the map's path with ".lin" for its extension.
std::string pointfilePath(const std::string& mapPath);
// One point a line, "x y z", each number in its shortest form that reads back exactly.
std::string pointfileText(const std::vector<FeedbackPoint>& points);

} // namespace tessark::host
