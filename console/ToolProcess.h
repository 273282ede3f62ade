#pragma once

// Starting a script line's program and reading what it writes while it runs.

#include "FileDescriptor.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tessark::console {

// Starts `words[0]` (a path, or a name looked up on PATH) with `words` as its arguments, no shell.
// Its standard output goes to `output` and its errors to `errors` where these are not -1; the
// rest it inherits. Returns 0 and sets `pid`, or the errno of the failure.
int spawnTool(const std::vector<std::string>& words, int output, int errors, pid_t& pid);

// A pseudo-terminal for a tool's output, so that the tool writes as to a terminal (its progress
// unbuffered). Raw, so that its bytes arrive as the tool wrote them (no CR added), and as wide as
// the console's terminal. It is not the tool's controlling terminal: Ctrl-C on the console's
// terminal still reaches the tool, which shares the console's process group.
struct ToolTerminal {
    FileDescriptor reader; // the console's side
    FileDescriptor tool; // the tool's side; closed by the console once the tool has it
};
// 0, or the errno of the failure.
int openToolTerminal(ToolTerminal& terminal);

struct OutputHandlers {
    std::function<void(std::string_view)> output;
    std::function<void(std::string_view)> errors;
    std::function<void()> tick; // at least every quarter of a second while the tool is quiet
    std::function<void(int)> readFailed; // a read failed with this errno; the stream counts as ended
};

// Reads `output` (and `errors`, unless -1) until every process holding them has closed them,
// a pseudo-terminal's end included. A small read is followed by a wait of a few milliseconds
// for more, which the end cuts short.
void pumpOutput(int output, int errors, const OutputHandlers& handlers);

} // namespace tessark::console
