#pragma once

// With VANTREL_STARTUP_TRACE=1, each step of the start prints the milliseconds since the trace
// began to stderr ("vantrel-startup: <ms> <step>"), for bench/run.sh; with a path instead of 1,
// it appends them to that file (a Vantrel the bus starts has no stderr to read). Unset, a mark is
// one test.
namespace tessark::shell::startup {

// Reads the variable, once, as the first thing main() does.
void beginTrace();
void mark(const char* step);

} // namespace tessark::shell::startup
