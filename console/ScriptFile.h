#pragma once

#include <cstddef>
#include <string>

namespace tessark::console {

// Vantrel's scripts are a few kilobytes; this bounds what a wrong file named as the script costs.
constexpr std::size_t maxScriptBytes = std::size_t(64) << 20;

struct ScriptText {
    std::string text;
    std::string error; // why the script was not read, for "cannot read FILE: ..."; empty when it was
};

// Reads the script at `path`. Anything but a regular file is refused without reading it, a FIFO
// without waiting for a writer; so is a file of more than maxScriptBytes.
ScriptText readScriptFile(const std::string& path);

} // namespace tessark::console
