#pragma once

// A program run on a pseudo-terminal of its own, as in a terminal window: what it writes there,
// byte for byte (no CR added: the terminal's output processing is off), and keys sent to it.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace tessark::testing {

class TerminalRun {
public:
    // Runs `argv` in `folder` with `environment` ("NAME=value") added.
    TerminalRun(const std::string& folder, const std::vector<std::string>& argv,
        const std::vector<std::string>& environment = {})
    {
        struct winsize size = { 40, 160, 0, 0 };
        m_pid = forkpty(&m_terminal, nullptr, nullptr, &size);
        if (m_pid == 0) {
            struct termios settings;
            tcgetattr(STDIN_FILENO, &settings);
            settings.c_oflag &= ~OPOST;
            tcsetattr(STDIN_FILENO, TCSANOW, &settings);
            for (const std::string& entry : environment)
                putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            if (chdir(folder.c_str()) == 0)
                execv(args.front(), args.data());
            _exit(127);
        }
    }
    ~TerminalRun()
    {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_terminal >= 0)
            close(m_terminal);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    bool started() const { return m_pid > 0; }
    const std::string& seen() const { return m_seen; }

    // Reads until `text` has come, the program closed the terminal or `ms` have passed.
    bool readUntil(const std::string& text, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (m_seen.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_closed)
                return false;
            pollfd p { m_terminal, POLLIN, 0 };
            if (poll(&p, 1, int(left.count())) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(m_terminal, buffer, sizeof buffer);
            if (n <= 0)
                m_closed = true;
            else
                m_seen.append(buffer, size_t(n));
        }
        return true;
    }

    void send(const std::string& keys)
    {
        [[maybe_unused]] auto n = write(m_terminal, keys.data(), keys.size());
    }

    // Reads to the end and waits for the program; its exit status, -1 after `ms` or a signal.
    int finish(int ms)
    {
        readUntil(std::string(1, '\0') + "never", ms);
        if (!m_closed)
            return -1;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_terminal = -1;
    bool m_closed = false;
    bool m_ended = false;
    std::string m_seen;
};

// The status lines drawn over one another ("\r\033[K[LIGHT] ..."), in order.
inline std::vector<std::string> statusLines(const std::string& seen)
{
    std::vector<std::string> lines;
    const std::string mark = "\r\033[K[";
    for (size_t at = seen.find(mark); at != std::string::npos; at = seen.find(mark, at + 1)) {
        const size_t begin = at + mark.size() - 1;
        const size_t end = seen.find_first_of("\r\033\n", begin);
        lines.push_back(seen.substr(begin, end - begin));
    }
    return lines;
}

// What a terminal would show of `seen`: titles dropped, and a status line erased where the
// console clears its line ("\r\033[K") before it writes the tool's next text.
inline std::string shownOnTerminal(const std::string& seen)
{
    std::string shown;
    const std::string clear = "\r\033[K";
    for (size_t at = 0; at < seen.size();) {
        if (seen.compare(at, 2, "\033]") == 0) {
            const size_t end = seen.find('\007', at);
            at = end == std::string::npos ? seen.size() : end + 1;
        } else if (seen.compare(at, clear.size(), clear) == 0) {
            const size_t lineStart = shown.find_last_of('\n');
            shown.erase(lineStart == std::string::npos ? 0 : lineStart + 1);
            at += clear.size();
        } else {
            shown += seen[at++];
        }
    }
    return shown;
}

} // namespace tessark::testing
