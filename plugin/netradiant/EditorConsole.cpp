/*
 * Turns the compile listener's events into console text: every override builds its line and hands
 * it to writeConsole, which converts the bytes and picks the stream by level.
 */
#include "EditorConsole.h"

#include "Pointfile.h"
#include "itextstream.h"

#include <string>

namespace tessark::netradiant {

namespace {

// Levels of 3 and up are errors and 2 is a warning; all else, zero and negative numbers included,
// is normal.
ConsoleLevel levelOf(int level)
{
    return level >= 3 ? ConsoleLevel::Error : level == 2 ? ConsoleLevel::Warning : ConsoleLevel::Normal;
}

} // namespace

void writeConsole(ConsoleLevel level, std::string_view text)
{
    const std::string bytes = consoleBytes(text);
    TextOutputStream& stream = level == ConsoleLevel::Error ? globalErrorStream()
        : level == ConsoleLevel::Warning                    ? globalWarningStream()
                                                            : globalOutputStream();
    stream.write(bytes.data(), bytes.size());
}

void EditorListenConsole::compilerLine(int level, const std::string& text)
{
    writeConsole(levelOf(level), text + "\n");
}

void EditorListenConsole::leakPath(std::size_t points)
{
    writeConsole(ConsoleLevel::Warning,
        "Tessark: the compiler sent a leak's path of " + std::to_string(points) + " points\n");
}

void EditorListenConsole::pointfileWritten(const std::string& pointfile, const std::string&)
{
    // OtherMap stands unless the paths match, so the view is asked to display only the open map's
    // pointfile; a false answer then gives NotShown.
    LeakShown shown = LeakShown::OtherMap;
    // The editor's command reads the open map's pointfile: a region of the open map has that one.
    if (sameFile(pointfile, host::pointfilePath(m_view.openMap())))
        shown = m_view.showPointfile(pointfile) ? LeakShown::InViews : LeakShown::NotShown;
    writeConsole(ConsoleLevel::Warning, pointfileNote(pointfile, shown));
}

void EditorListenConsole::note(int level, const std::string& text)
{
    writeConsole(levelOf(level), "Tessark: " + text + "\n");
}

} // namespace tessark::netradiant
