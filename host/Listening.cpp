#include "Listening.h"

#include "Console.h"

namespace tessark::host {

namespace {

// The entries are plain C functions in the editor's table, so they find the listener here.
CompileListener* g_listener = nullptr;

const char* levelPrefix(int level)
{
    switch (level) {
    case 2:
        return "[q3map warning] ";
    case 3:
        return "[q3map error] ";
    default: // 0 verbose and 1 normal look alike, as in the compiler's own window
        return "[q3map] ";
    }
}

} // namespace

void HostListenConsole::compilerLine(int level, const std::string& text)
{
    // Batched: a heavy stream's lines would otherwise cost a write each. The stage's closing
    // note, written at once, takes them out with it.
    writeBatched(levelPrefix(level));
    writeBatched(text);
    writeBatched("\n");
}

void HostListenConsole::leakPath(std::size_t points)
{
    writeOut("[q3map leak] polyline of " + std::to_string(points) + " points\n");
}

void HostListenConsole::pointfileWritten(const std::string& pointfile, const std::string&)
{
    note(1, "pointfile " + pointfile + " written");
}

void HostListenConsole::note(int, const std::string& text)
{
    writeOut("[listen] " + text + "\n");
}

void setCompileListener(CompileListener* listener)
{
    g_listener = listener;
}

void startListening()
{
    writeOut("[editor] start listening\n");
    if (g_listener)
        g_listener->start();
}

void stopListening()
{
    writeOut("[editor] stop listening\n");
    if (g_listener)
        g_listener->stop();
}

} // namespace tessark::host
