/*
 * Runs a build, prints its script or lists the profiles straight from the shell.
 * answerBuildCommandLine first scans the raw arguments, then parses and checks them, and hands the
 * work to a HeadlessBuild: load, profile, map, script, in that order. Printing ends there, whereas
 * a build writes the script and replaces this process with the console program through
 * runInConsole. Errors go to standard error, with status 2 for a badly put command line and 1 for
 * other failures.
 */
#include "cli/BuildCommandLine.h"

#include "BusName.h"
#include "buildscript/BuildScriptFile.h"
#include "cli/HeadlessBuild.h"
#include "platform/Launcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace tessark::cli {

namespace {

// These spellings have to match the options added to the parser in answerBuildCommandLine; one
// missing here would not bring the command line to that parser by itself.
const char* const kOwnOptions[] = { "--build", "--print-script", "--list-profiles", "--profile",
    "--stop-on-error", "--no-stop-on-error" };

// Works on the raw arguments because no application object exists yet, and creating one would be
// wrong if the window is to start.
bool asksForABuild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : kOwnOptions) {
            // The character after the option's name must end the argument or be "=". For "--build"
            // n is 7, so "--build" and "--build=q3dm1" match, but "--builder" has an "e" there and
            // does not.
            const std::size_t n = std::strlen(option);
            if (std::strncmp(argv[i], option, n) == 0 && (argv[i][n] == '\0' || argv[i][n] == '='))
                return true;
        }
    return false;
}

int fail(const QString& message, int status = 1)
{
    std::fprintf(stderr, "vantrel: %s\n", qUtf8Printable(message));
    return status;
}

int refuse(const QString& mistake)
{
    return fail(mistake + QStringLiteral(" (vantrel --help lists the options)"), 2);
}

// Only a bus that is there: no bus is started to ask it.
bool vantrelRunning()
{
    // The address is worked out by hand: the environment variable first, then the usual socket in
    // the runtime folder. With neither, the answer is that nothing is running.
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo::exists(socket))
            return false;
        address = QStringLiteral("unix:path=") + socket;
    }
    // A private, named connection leaves the process's shared session bus connection alone.
    const QString name = QStringLiteral("vantrel-build");
    bool running = false;
    {
        // The inner block destroys this object before disconnectFromBus: Qt keeps the connection
        // open as long as a QDBusConnection still refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        // A failed call yields a reply whose value() is false, so a bus error counts as not
        // running.
        if (bus.isConnected() && bus.interface())
            running = bus.interface()->isServiceRegistered(QString::fromLatin1(bus::kVantrelService)).value();
    }
    QDBusConnection::disconnectFromBus(name);
    return running;
}

// Runs the script in the game folder through vantrel-console in place of this process: the
// terminal's input and output are the console's, and so is the exit status.
int runInConsole(const QString& gameFolder, bool stopOnError, platform::CompilerProbe& probe)
{
    const QString console = platform::findConsoleProgram();
    if (console.isEmpty())
        return fail(QStringLiteral("vantrel-console was found neither beside vantrel nor on PATH"));
    // The script is passed below by its bare file name, so the working folder must be the game
    // folder before the exec.
    if (!QDir::setCurrent(gameFolder))
        return fail(QStringLiteral("cannot enter the game folder %1").arg(gameFolder));
    std::vector<QByteArray> words { QFile::encodeName(console), "--first-failure-status",
        "--pause-only-on-terminal" };
    if (stopOnError)
        words.push_back("--stop-on-error");
    words.push_back(QFile::encodeName(buildscript::kScript));
    // The pointers refer to the buffers inside words, so words must be complete by now and must
    // stay unchanged until execv, which also needs the closing null pointer.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Nothing of this process's own outlives the exec: the compiler question's folder goes now.
    probe.end();
    // An exec discards whatever stdio still holds in its buffers, so both streams are flushed
    // first.
    std::fflush(stdout);
    std::fflush(stderr);
    execv(argv[0], argv.data());
    // Reached only when execv failed, since on success it does not return.
    return fail(
        QStringLiteral("cannot run %1: %2").arg(console, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

std::optional<int> answerBuildCommandLine(int argc, char** argv)
{
    if (!asksForABuild(argc, argv))
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption build(QStringLiteral("build"), {}, QStringLiteral("MAP"));
    const QCommandLineOption print(QStringLiteral("print-script"), {}, QStringLiteral("MAP"));
    const QCommandLineOption list(QStringLiteral("list-profiles"), {});
    const QCommandLineOption profile(QStringLiteral("profile"), {}, QStringLiteral("NAME"));
    const QCommandLineOption stop(QStringLiteral("stop-on-error"), {});
    const QCommandLineOption goOn(QStringLiteral("no-stop-on-error"), {});
    parser.addOptions({ build, print, list, profile, stop, goOn });
    if (!parser.parse(QCoreApplication::arguments()))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // Counts which of the three actions are present: "--build a --list-profiles" gives 2 and no
    // action gives 0, and both are refused. A repeated "--build a --build b" still counts as 1,
    // which is why the next check looks at the number of values.
    const int asked = int(parser.isSet(build)) + int(parser.isSet(print)) + int(parser.isSet(list));
    if (asked != 1)
        return refuse(QStringLiteral("Give one of --build, --print-script and --list-profiles."));
    for (const QCommandLineOption* option : { &build, &print, &profile })
        if (parser.values(*option).size() > 1)
            return refuse(QStringLiteral("--%1 is given more than once.").arg(option->names().first()));
    if (parser.isSet(profile) && parser.isSet(list))
        return refuse(QStringLiteral("--profile goes with --build or --print-script."));
    if ((parser.isSet(stop) || parser.isSet(goOn)) && !parser.isSet(build))
        return refuse(QStringLiteral("--stop-on-error and --no-stop-on-error go with --build."));
    if (parser.isSet(stop) && parser.isSet(goOn))
        return refuse(QStringLiteral("Give --stop-on-error or --no-stop-on-error, not both."));

    // headless keeps references to store and probe, so both are declared before it and outlive it.
    settings::Store store(settings::Store::defaultFile());
    platform::CompilerProbe probe;
    HeadlessBuild headless(store, probe);
    if (const Status loaded = headless.load(); !loaded.ok())
        return fail(loaded.message());
    if (parser.isSet(list)) {
        for (const QString& name : headless.offeredProfiles())
            std::printf("%s\n", qUtf8Printable(name));
        return 0;
    }
    // The profile goes over the loaded settings, so this must follow load() and precede the making
    // of the script.
    if (parser.isSet(profile))
        if (const Status applied = headless.applyProfile(parser.value(profile)); !applied.ok())
            return fail(applied.message());
    const Result<MapFile> map = headless.findMap(parser.value(parser.isSet(build) ? build : print));
    if (!map.ok())
        return fail(map.message());
    // Made before anything is written, so a map or value that is refused leaves the previous
    // script and log in place.
    const Result<scripttext::BuildScript> script = headless.script(map.value());
    if (!script.ok())
        return fail(script.message());
    // The warning goes to standard error so that the output of --print-script holds the script
    // alone.
    if (vantrelRunning())
        std::fprintf(stderr,
            "vantrel: a Vantrel is running: this build uses the settings as last saved, "
            "not the window's unsaved changes\n");
    if (parser.isSet(print)) {
        const QByteArray bytes = scripttext::renderScript(script.value().lines);
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        return 0;
    }
    const QString game = headless.model().paths().game;
    if (const Status written = buildscript::writeBuildScript(game, script.value().lines); !written.ok())
        return fail(written.message());
    // An explicit option beats the stored switch: --stop-on-error gives true, --no-stop-on-error
    // gives false, and with neither the switch decides, as set by the store and any profile
    // applied.
    const bool stopOnError
        = parser.isSet(stop) || (!parser.isSet(goOn) && headless.model().isOn(settings::Switch::StopOnError));
    return runInConsole(game, stopOnError, probe);
}

} // namespace tessark::cli
