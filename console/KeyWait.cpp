/*
 * Shows the "pause" prompt and waits for one key, or for a stop told through a second descriptor.
 * readOneKey takes the terminal out of line mode, lets woken wait on both inputs, and reads the
 * key only when no stop came. The saved settings are shared with the signal handler, so they are
 * filled before the handler is installed.
 */
#include "KeyWait.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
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
    // With the default action back, raising the signal again ends the process by it, and the
    // parent sees the true cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Waits for input, or for `wake` to say that the wait is over; true for the latter.
bool woken(int wake, const std::function<bool()>& stopWanted)
{
    while (wake >= 0) {
        pollfd fds[2] = { { STDIN_FILENO, POLLIN, 0 }, { wake, POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Looked at before the key, so a stop wins when both are there. stopWanted has to take
        // what made `wake` readable, or poll returns at once again.
        if (fds[1].revents != 0) {
            if (stopWanted())
                return true;
            if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))
                wake = -1; // gone: only the key counts now
        }
        if (fds[0].revents != 0)
            return false;
    }
    return false;
}

bool readOneKey(int wake = -1, const std::function<bool()>& stopWanted = {})
{
    char key;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
        if (woken(wake, stopWanted))
            return true;
        // One byte or the end of the input ends the wait; only an interrupted read is repeated.
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) { }
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = restoreTerminalAndDie;
    struct sigaction oldInt, oldTerm, oldHup;
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
    sigaction(SIGHUP, &action, &oldHup);

    struct termios raw = savedTerminal;
    // Without ICANON a key counts before Enter is pressed. ISIG stays as it was, so Ctrl+C can
    // still send its signal.
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Set before the change and cleared after the way back, so that a signal in between still
    // restores the terminal.
    terminalIsRaw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    const bool stopped = woken(wake, stopWanted);
    if (!stopped)
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) { }
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    terminalIsRaw = 0;

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    return stopped;
}

} // namespace

void pause(bool onlyOnTerminal)
{
    // With -1 the wait never asks stopWanted, so the empty function is not called.
    pauseUnlessStopped(-1, {}, onlyOnTerminal);
}

bool pauseUnlessStopped(int wake, const std::function<bool()>& stopWanted, bool onlyOnTerminal)
{
    std::fputs("Press any key to continue . . .", stdout);
    if (onlyOnTerminal && !isatty(STDIN_FILENO)) {
        std::fputs(" not waiting: the input is not a terminal\n", stdout);
        std::fflush(stdout);
        return false;
    }
    // The prompt has no line end and could otherwise stay in the buffer during the wait.
    std::fflush(stdout);
    const bool stopped = readOneKey(wake, stopWanted);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return stopped;
}

} // namespace tessark::console
