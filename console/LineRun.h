#pragma once

// Running one command line of a script: its redirection, its program, its end.

#include "LineParser.h"
#include "ListenerHold.h"

#include <functional>
#include <string>

namespace tessark::console {

class TerminalView;
class BuildSummary;
class BuildEvents;
class VantrelLink;

using Report = std::function<void(const std::string&)>;

// "vantrel-console: TEXT" on standard error.
void reportLine(const std::string& text);

// On a terminal: the line is shown as it runs and gathered for the result at the end.
struct BuildWatch {
    TerminalView& view;
    BuildSummary& summary;
    BuildEvents& events; // the view, and Vantrel when it listens
    VantrelLink* link = nullptr; // where a stop may come from
};

// Runs the command line `line` (number `number` in the file, shown as `shownLine`) and returns
// its status. Without a watch its program writes to the console's output or, redirected, into a
// pipe that the console copies to the file. With one its output passes through a
// pseudo-terminal that the console reads: to the terminal, or byte for byte to the file.
int runCommand(const ParsedLine& line, size_t number, const std::string& shownLine, ScriptHolds& holds,
    const Report& report, BuildWatch* watch);

} // namespace tessark::console
