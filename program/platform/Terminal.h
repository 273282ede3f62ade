#pragma once

// Which terminal emulator runs a command, and the argument list that makes it do so. Pure: the
// lookup of executables comes in as a function, so the choice is tested without starting anything.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tessark::platform {

struct Command {
    QString program;
    QStringList arguments;

    bool operator==(const Command&) const = default;
};

// How one terminal is told what to run and where.
struct TerminalKind {
    QString name;
    QStringList beforeCommand; // then the program and its arguments, each an argument of its own
    QStringList workingDirectory; // with "%1" for the folder; empty: the terminal starts in its own
};

// The terminals tried after $TERMINAL, x-terminal-emulator and xdg-terminal-exec, in order.
const std::vector<TerminalKind>& commonTerminals();

// Full path of an executable (an absolute path or a name on PATH), or empty when there is none.
using ExecutableFinder = std::function<QString(const QString&)>;

struct TerminalChoice {
    std::optional<Command> command;
    QStringList lookedFor; // every terminal tried, as shown to the user when none was found
    std::optional<QString> refused; // $TERMINAL as set, when it names no program that runs
};

// The command that runs `commandLine` in a terminal in `dir`. `terminalVariable` is $TERMINAL: a
// program with possible options of its own, called as its kind is when its name is known, else
// with "-e".
TerminalChoice terminalCommand(const QStringList& commandLine, const QString& dir,
    const QString& terminalVariable, const ExecutableFinder& find);

// The editor command line from $VISUAL or else $EDITOR (which may carry options), with `file`
// added; empty when neither is set.
QStringList editorFromEnvironment(const QString& visual, const QString& editor, const QString& file);

} // namespace tessark::platform
