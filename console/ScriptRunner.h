#pragma once

#include <string>
#include <string_view>

namespace tessark::console {

// Runs the lines of a script one after the other in the current directory, showing each after
// the prompt "<directory>>". A failing line is reported on standard error and the next one runs.
// Returns the exit status of the last command run (0 when none ran).
int runScript(std::string_view text);

// Reads `path` and runs it; a file that cannot be read is reported and gives 1.
int runScriptFile(const std::string& path);

} // namespace tessark::console
