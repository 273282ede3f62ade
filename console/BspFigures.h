#pragma once

// The figures of a built map, read from its .bsp (IBSP version 46, the game's format).

#include "BuildEvents.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessark::console {

// The figures of a file as "q3map2 -info" counts them, from its header, its size and `read`
// (offset, length) giving the entities' text; nothing for anything but an IBSP 46 file whose
// lumps lie inside it.
std::optional<MapFigures> bspFigures(std::string_view header, std::uint64_t fileBytes,
    const std::function<std::optional<std::string>(std::uint64_t, std::uint64_t)>& read);
// The same of the whole file's bytes.
std::optional<MapFigures> bspFigures(std::string_view file);

// Reads the header and the entities of the file at `path`; nothing when it cannot be read or is no map.
std::optional<MapFigures> readBspFigures(const std::string& path);

} // namespace tessark::console
