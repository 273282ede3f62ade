/*
 * Chooses the command line that runs something in a terminal, and the one that opens a file in an
 * editor, without starting either. A terminal candidate passes through the caller's finder first,
 * and the first one found is handed to build, which lays out its arguments. Each candidate's name
 * is noted before the lookup, so a failed choice still carries the full list of what was tried.
 */
#include "platform/Terminal.h"

#include <QFileInfo>
#include <QProcess>

namespace tessark::platform {

namespace {

const TerminalKind debianAlternative { QStringLiteral("x-terminal-emulator"), { QStringLiteral("-e") }, {} };
const TerminalKind xdgTerminalExec { QStringLiteral("xdg-terminal-exec"), {}, {} };

// Terminals that talk to a running server process do not start in the caller's folder, so those
// are given the folder explicitly. xfce4-terminal's and mate-terminal's "-e" take one string that
// they split again: "-x" keeps the arguments apart.
const std::vector<TerminalKind> common = {
    { QStringLiteral("gnome-terminal"), { QStringLiteral("--") },
        { QStringLiteral("--working-directory=%1") } },
    { QStringLiteral("konsole"), { QStringLiteral("-e") },
        { QStringLiteral("--workdir"), QStringLiteral("%1") } },
    { QStringLiteral("xfce4-terminal"), { QStringLiteral("-x") },
        { QStringLiteral("--working-directory=%1") } },
    { QStringLiteral("mate-terminal"), { QStringLiteral("-x") },
        { QStringLiteral("--working-directory=%1") } },
    { QStringLiteral("kitty"), {}, { QStringLiteral("--directory"), QStringLiteral("%1") } },
    { QStringLiteral("alacritty"), { QStringLiteral("-e") },
        { QStringLiteral("--working-directory"), QStringLiteral("%1") } },
    { QStringLiteral("foot"), {}, { QStringLiteral("--working-directory=%1") } },
    { QStringLiteral("xterm"), { QStringLiteral("-e") }, {} },
};

// The order matters: the terminal's own options and the folder must come before "-e" or "--",
// since what follows those belongs to the command. For konsole in /src with the command "run a",
// the arguments become --workdir /src -e run a.
Command build(const QString& program, const QStringList& options, const TerminalKind& kind,
    const QStringList& commandLine, const QString& dir)
{
    Command command { program, options };
    // Only a piece with the placeholder goes through arg(), which warns when there is nothing to
    // replace; "--workdir" passes unchanged.
    for (const QString& piece : kind.workingDirectory)
        command.arguments << (piece.contains(QLatin1String("%1")) ? piece.arg(dir) : piece);
    command.arguments << kind.beforeCommand << commandLine;
    return command;
}

// Compares the file name alone, so /usr/bin/kitty is called as kitty is. The reference returned is
// to a static object and stays valid after the call.
const TerminalKind& kindOf(const QString& program)
{
    static const TerminalKind plainDashE { {}, { QStringLiteral("-e") }, {} };
    const QString name = QFileInfo(program).fileName();
    if (name == xdgTerminalExec.name)
        return xdgTerminalExec;
    for (const TerminalKind& kind : common) {
        if (kind.name == name)
            return kind;
    }
    return plainDashE;
}

} // namespace

const std::vector<TerminalKind>& commonTerminals()
{
    return common;
}

TerminalChoice terminalCommand(const QStringList& commandLine, const QString& dir,
    const QString& terminalVariable, const ExecutableFinder& find)
{
    TerminalChoice choice;
    const QStringList fromVariable = QProcess::splitCommand(terminalVariable);
    if (terminalVariable.isEmpty()) {
        choice.lookedFor << QStringLiteral("$TERMINAL (not set)");
    } else {
        // A variable of blanks alone is not empty yet splits into nothing: it is then shown as
        // set, and the finder is not asked.
        choice.lookedFor << QStringLiteral("$TERMINAL (%1)").arg(fromVariable.value(0, terminalVariable));
        const QString path = fromVariable.isEmpty() ? QString() : find(fromVariable.first());
        if (!path.isEmpty()) {
            choice.command = build(path, fromVariable.mid(1), kindOf(fromVariable.first()), commandLine, dir);
            return choice;
        }
        // Stays set even when a terminal further down is found, so a caller can tell that
        // $TERMINAL was passed over.
        choice.refused = terminalVariable;
    }

    std::vector<TerminalKind> kinds { debianAlternative, xdgTerminalExec };
    kinds.insert(kinds.end(), common.begin(), common.end());
    for (const TerminalKind& kind : kinds) {
        choice.lookedFor << kind.name;
        const QString path = find(kind.name);
        if (!path.isEmpty()) {
            choice.command = build(path, {}, kind, commandLine, dir);
            return choice;
        }
    }
    return choice;
}

QStringList editorFromEnvironment(const QString& visual, const QString& editor, const QString& file)
{
    // A $VISUAL of blanks splits into nothing too, and so gives way to $EDITOR.
    QStringList command = QProcess::splitCommand(visual);
    if (command.isEmpty())
        command = QProcess::splitCommand(editor);
    // The file is added only to a real command, so that an empty list keeps meaning that there is
    // no editor.
    if (!command.isEmpty())
        command << file;
    return command;
}

} // namespace tessark::platform
