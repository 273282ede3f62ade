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
    const int fd = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        close(fd);
    unsetenv("VANTREL_CONSOLE_BEGUN");
}

void usage(std::FILE* to)
{
    std::fprintf(to,
        "Usage: vantrel-console [--stop-on-error] FILE\n"
        "Runs a Vantrel script line by line, as the Windows console runs a batch file.\n"
        "\n"
        "      --stop-on-error  end at the first line that fails: say which, wait for a key\n"
        "                       and exit with its status\n"
        "      --report-to SOCKET\n"
        "                       tell the build to the Vantrel listening there, which may\n"
        "                       stop it; nobody there: run alone\n"
        "  -h, --help           print this text and end\n"
        "  -v, --version        print the version and end\n");
}

} // namespace

int main(int argc, char** argv)
{
    markBegun();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("vantrel-console %s\n", TESSARK_VERSION);
        return 0;
    }
    tessark::console::RunOptions options;
    int at = 1;
    for (; at < argc; ++at) {
        if (std::strcmp(argv[at], "--stop-on-error") == 0 && !options.stopOnError)
            options.stopOnError = true;
        else if (std::strcmp(argv[at], "--report-to") == 0 && options.reportTo.empty() && at + 1 < argc)
            options.reportTo = argv[++at];
        else
            break;
    }
    if (at != argc - 1) {
        usage(stderr);
        return 2;
    }
    return tessark::console::runScriptFile(argv[argc - 1], options);
}
