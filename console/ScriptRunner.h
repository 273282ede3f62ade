#pragma once

#include <string>
#include <string_view>

namespace tessark::console {

struct RunOptions {
    // The first line that fails (a program that cannot start, exits with a status other than 0 or
    // is ended by a signal, an output file that cannot be opened or written to, a line that cannot
    // be parsed)
    // ends the script: it is reported with its number and text, a key is awaited as "pause" does,
    // and its status is returned. "pause" lines never fail.
    bool stopOnError = false;
    // The socket of the Vantrel that started the build: it is told the build on a terminal and
    // may stop it. Empty, or nobody there: the console goes on alone.
    std::string reportTo;
    // The exit status is that of the first line that failed (0 when none did), whatever the
    // lines after it did, instead of the last command's.
    bool firstFailureStatus = false;
    // Standard input that is no terminal (make, CI, an editor's tool task) never gives a key: a
    // pause there says so and goes on at once.
    bool pauseOnlyOnTerminal = false;
};

// Runs the lines of a script one after the other in the current directory, showing each after
// the prompt "<directory>>". A failing line is reported on standard error and the next one runs,
// unless `options.stopOnError`. Returns the exit status of the last command run (0 when none ran),
// or with `options.firstFailureStatus` that of the first line that failed.
// A line longer than maxLineBytes is reported and nothing runs (1).
int runScript(std::string_view text, const RunOptions& options = {});

// Reads `path` and runs it; a file that cannot be read or is refused (ScriptFile.h) is reported
// and gives 1.
int runScriptFile(const std::string& path, const RunOptions& options = {});

} // namespace tessark::console
