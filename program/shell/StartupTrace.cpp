/*
 * Times the start against one clock reading taken in beginTrace; each mark writes and flushes its
 * own line to a destination chosen there from the environment.
 */
#include "shell/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tessark::shell::startup {

namespace {

std::FILE* out = nullptr;
std::chrono::steady_clock::time_point began;

} // namespace

void beginTrace()
{
    const char* on = std::getenv("VANTREL_STARTUP_TRACE");
    // If the file cannot be opened, out stays null and the marks stay silent.
    if (on && *on == '/')
        out = std::fopen(on, "a");
    else if (on && *on && *on != '0')
        out = stderr;
    began = std::chrono::steady_clock::now();
}

void mark(const char* step)
{
    if (!out)
        return;
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - began;
    std::fprintf(out, "vantrel-startup: %.3f %s\n", ms.count(), step);
    std::fflush(out);
}

} // namespace tessark::shell::startup
