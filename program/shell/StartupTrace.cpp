/*
 * Holds one switch and one starting time for the process; mark() prints nothing until beginTrace()
 * has set both.
 */
#include "StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tessark::shell::startup {

namespace {

bool tracing = false;
std::chrono::steady_clock::time_point began;

} // namespace

void beginTrace()
{
    const char* on = std::getenv("VANTREL_STARTUP_TRACE");
    // Only the first character counts: unset, empty, "0" and "01" are off, "1" and "yes" on.
    tracing = on && *on && *on != '0';
    began = std::chrono::steady_clock::now();
}

void mark(const char* step)
{
    if (!tracing)
        return;
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - began;
    std::fprintf(stderr, "vantrel-startup: %.3f %s\n", ms.count(), step);
}

} // namespace tessark::shell::startup
