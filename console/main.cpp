/*
 * Checks the command line and hands the script to runScriptFile(), whose result becomes the exit
 * status. The begin marker is dealt with first, so it is made even when the arguments turn out
 * wrong. Help and version answer with status 0, a malformed command line with the usage text on
 * standard error and status 2.
 */
#include "ScriptRunner.h"
#include "TessarkVersion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Vantrel watches the terminal it starts: this file, made before anything else, tells it that a
// terminal failing from now on failed with the script, not on its own. The commands run do not
// inherit the variable.
void markBegun()
{
    const char* marker = std::getenv("VANTREL_CONSOLE_BEGUN");
    if (!marker)
        return;
    // An existing file is opened and left unchanged, and a symbolic link in its place is refused.
    // A failure is ignored: the script runs without the marker.
    const int fd = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        close(fd);
    // Done last because the marker pointer refers to the environment's own storage.
    unsetenv("VANTREL_CONSOLE_BEGUN");
}

void usage(std::FILE* to)
{
    std::fprintf(to,
        "Usage: vantrel-console [--stop-on-error] [--first-failure-status] [--pause-only-on-terminal]\n"
        "                       [--report-to SOCKET] FILE\n"
        "Runs a Vantrel script line by line, as the Windows console runs a batch file.\n"
        "\n"
        "      --stop-on-error           end at the first line that fails: say which, wait for\n"
        "                                a key and exit with its status\n"
        "      --first-failure-status    exit with the status of the first line that failed\n"
        "                                (0 when none did), not the last command's\n"
        "      --pause-only-on-terminal  wait for no key when the input is not a terminal\n"
        "      --report-to SOCKET        tell the build to the Vantrel listening there, which\n"
        "                                may stop it; nobody there: run alone\n"
        "  -h, --help                    print this text and end\n"
        "  -v, --version                 print the version and end\n");
}

} // namespace

int main(int argc, char** argv)
{
    markBegun();
    // Recognised only as the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("vantrel-console %s\n", TESSARK_VERSION);
        return 0;
    }
    tessark::console::RunOptions options;
    // Ties each flag's word to the option it sets. The parsing loop and isOption() both read this
    // table, so a new flag needs just a row here and a line in usage().
    const struct {
        const char* name;
        bool tessark::console::RunOptions::*flag;
    } flags[] = { { "--stop-on-error", &tessark::console::RunOptions::stopOnError },
        { "--first-failure-status", &tessark::console::RunOptions::firstFailureStatus },
        { "--pause-only-on-terminal", &tessark::console::RunOptions::pauseOnlyOnTerminal } };
    const auto isOption = [&](const char* word) {
        for (const auto& f : flags)
            if (std::strcmp(word, f.name) == 0)
                return true;
        return std::strcmp(word, "--report-to") == 0;
    };
    // The options come before FILE, each at most once; FILE is the last argument.
    int arg = 1;
    // Stops short of the last argument, which is kept for FILE.
    for (; arg < argc - 1; ++arg) {
        bool known = false;
        // A flag that is already set is not accepted again, so a repeated one ends the loop early
        // and leads to the usage text.
        for (const auto& f : flags)
            if (std::strcmp(argv[arg], f.name) == 0 && !(options.*f.flag))
                known = options.*f.flag = true;
        // Both a socket and a FILE must follow. "--report-to S build" has argc 4 and passes with 1
        // + 2 < 4; without the FILE argc is 3 and it fails.
        if (!known && std::strcmp(argv[arg], "--report-to") == 0 && options.reportTo.empty()
            && arg + 2 < argc) {
            options.reportTo = argv[++arg];
            known = true;
        }
        if (!known)
            break;
    }
    // Unless the loop got as far as the last argument, something before it was not understood. The
    // isOption() test catches a forgotten FILE: "--stop-on-error" alone would otherwise be run as
    // a script.
    if (argc < 2 || arg != argc - 1 || isOption(argv[argc - 1])) {
        usage(stderr);
        return 2;
    }
    return tessark::console::runScriptFile(argv[argc - 1], options);
}
