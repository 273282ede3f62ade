/*
 * Handles command lines that need no window: answerCommandLine answers help and version requests,
 * and refuseUnknownArguments turns down what is left over. Both build a fresh Parser, so they
 * recognise the same options and the help text lists what the parse accepts. Both return nothing
 * to let the caller go on, or an exit status.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace tessark {

namespace {

// The member order matters: help and version are initialised by adding the standard options to
// parser, so parser has to be constructed, and therefore declared, before them.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser()
        : help(parser.addHelpOption())
        , version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral(
            "Tessark's window: compiles Quake III Arena maps through a build script that runs in a "
            "terminal.\n"
            "Qt's own options (-platform, -display, -style ...) are understood too; --help-all lists them.\n"
            "\n"
            "From a shell, with no window and no display, the settings as last saved:\n"
            "  vantrel --build MAP [--profile NAME] [--stop-on-error | --no-stop-on-error]\n"
            "  vantrel --print-script MAP [--profile NAME]\n"
            "  vantrel --list-profiles\n"
            "MAP is a path, or a name in the maps folder (\".map\" may be left out)."));
        parser.addOptions({ { QStringLiteral("build"),
                                QStringLiteral("Write the build script of MAP, as F5 does, and run it here "
                                               "through vantrel-console; the exit status is that of the "
                                               "first line that failed."),
                                QStringLiteral("MAP") },
            { QStringLiteral("print-script"), QStringLiteral("Print the build script of MAP; run nothing."),
                QStringLiteral("MAP") },
            { QStringLiteral("list-profiles"), QStringLiteral("Print the profiles offered, one a line.") },
            { QStringLiteral("profile"), QStringLiteral("Build with the profile NAME."),
                QStringLiteral("NAME") },
            { QStringLiteral("stop-on-error"), QStringLiteral("End the build at the first failing line.") },
            { QStringLiteral("no-stop-on-error"),
                QStringLiteral("Run every line, whatever \"Stop at a Failing Stage\" says.") } });
        // "-reverse" is Qt's option, not -r -e -v ...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    }
};

} // namespace

std::optional<int> answerCommandLine(int argc, char** argv)
{
    QStringList arguments;
    // The program name at index 0 is copied too, because the parser skips the first entry as the
    // program's name.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Parser p;
    p.parser.parse(arguments); // Qt's options are not known here; only the answers matter
    const bool helpAll = p.parser.isSet(QStringLiteral("help-all"));
    if (!helpAll && !p.parser.isSet(p.help) && !p.parser.isSet(p.version))
        return std::nullopt;
    // The answers need an application object, never a window: a core one does.
    QCoreApplication app(argc, argv);
    // When several are asked for at once, --help-all wins over --help, and --help over --version.
    const QString asked = helpAll ? QStringLiteral("--help-all")
        : p.parser.isSet(p.help)  ? QStringLiteral("--help")
                                  : QStringLiteral("--version");
    // The parser gets the program name and the one chosen option instead of the real arguments.
    // With "-platform xcb --help", process() would otherwise stop at the unknown "-platform" with
    // an error and never print the help. It exits the process itself, so the return below merely
    // satisfies the signature.
    p.parser.process(QStringList { arguments.value(0), asked }); // prints the answer and ends
    return 0;
}

std::optional<int> refuseUnknownArguments(const QStringList& arguments)
{
    Parser p;
    QString mistake;
    // An unknown option or a missing value makes parse() fail and supplies its own text. A stray
    // word such as "q3dm1" parses well, so it has to be looked for separately; the first one is
    // named.
    if (!p.parser.parse(arguments))
        mistake = p.parser.errorText();
    else if (!p.parser.positionalArguments().isEmpty())
        mistake = QStringLiteral("Unexpected argument '%1'.").arg(p.parser.positionalArguments().first());
    if (mistake.isEmpty())
        return std::nullopt;
    std::fprintf(stderr, "vantrel: %s\nTry 'vantrel --help'.\n", qPrintable(mistake));
    return 1;
}

} // namespace tessark
