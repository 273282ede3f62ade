#include "KeyWait.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace tessark::console {

namespace {

// The terminal settings to put back if a signal ends us while "pause" has the terminal raw.
struct termios savedTerminal;
volatile sig_atomic_t terminalIsRaw = 0;

void restoreTerminalAndDie(int signal)
{
    if (terminalIsRaw)
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void readOneKey()
{
    char key;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) { }
        return;
    }
    struct sigaction action = {};
    action.sa_handler = restoreTerminalAndDie;
    struct sigaction oldInt, oldTerm, oldHup;
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
    sigaction(SIGHUP, &action, &oldHup);

    struct termios raw = savedTerminal;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminalIsRaw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) { }
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    terminalIsRaw = 0;

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
}

} // namespace

void pause(bool onlyOnTerminal)
{
    std::fputs("Press any key to continue . . .", stdout);
    if (onlyOnTerminal && !isatty(STDIN_FILENO)) {
        std::fputs(" not waiting: the input is not a terminal\n", stdout);
        std::fflush(stdout);
        return;
    }
    std::fflush(stdout);
    readOneKey();
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

} // namespace tessark::console
