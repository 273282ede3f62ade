#include "EditorConsole.h"

#include "itextstream.h"

#include <string>

namespace tessark::netradiant {

namespace {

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

void EditorListenConsole::pointfileWritten(const std::string& path)
{
    writeConsole(ConsoleLevel::Warning, pointfileNote(path));
}

void EditorListenConsole::note(int level, const std::string& text)
{
    writeConsole(levelOf(level), "Tessark: " + text + "\n");
}

} // namespace tessark::netradiant
