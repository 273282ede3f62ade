#include "ScriptRunner.h"

#include "LineParser.h"
#include "ListenWait.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace tessark::console {

namespace {

constexpr const char* self = "vantrel-console";

void report(const std::string& text)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", self, text.c_str());
    std::fflush(stderr);
}

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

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

void pause()
{
    std::fputs("Press any key to continue . . .", stdout);
    std::fflush(stdout);
    readOneKey();
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

int waitFor(pid_t pid, const std::string& program)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            report("lost track of " + quoted(program) + ": " + std::strerror(errno));
            return 1;
        }
    }
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (code != 0)
            report(quoted(program) + " exited with status " + std::to_string(code));
        return code;
    }
    const int signal = WTERMSIG(status);
    const char* name = strsignal(signal);
    report(quoted(program) + " was ended by signal " + std::to_string(signal)
        + (name ? std::string(" (") + name + ")" : ""));
    return 128 + signal;
}

// A compiler started with "-connect" before the editor listens streams nothing to it: give the
// editor a moment, then run the line anyway so that the build itself goes on.
void waitForListener(const std::vector<std::string>& words)
{
    const std::optional<ConnectTarget> target = connectTarget(words);
    if (!target)
        return;
    switch (waitUntilListening(*target, std::chrono::seconds(2))) {
    case ListenWait::Listening:
        break;
    case ListenWait::TimedOut:
        report("nothing listens on " + target->text + " after 2 s; running the line anyway");
        break;
    case ListenWait::CannotTell:
        report(
            "cannot read /proc/net/tcp to see whether " + target->text + " listens; running the line anyway");
        break;
    }
}

int runCommand(const ParsedLine& line)
{
    FileDescriptor output;
    if (line.redirect) {
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (line.redirect->append ? O_APPEND : O_TRUNC);
        const int fd = open(line.redirect->file.c_str(), flags, 0666);
        if (fd < 0) {
            report("cannot open " + quoted(line.redirect->file) + " for writing: " + std::strerror(errno));
            return 1;
        }
        output.reset(fd);
    }
    if (line.words.empty())
        return 0; // a bare redirection only creates or empties its file, as on Windows
    waitForListener(line.words);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output.get() >= 0)
        posix_spawn_file_actions_adddup2(&actions, output.get(), STDOUT_FILENO);

    std::vector<char*> argv;
    for (const std::string& word : line.words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    const std::string& program = line.words.front();
    std::fflush(stdout);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        report("cannot run " + quoted(program) + ": " + std::strerror(error));
        return 127;
    }
    return waitFor(pid, program);
}

// A line as the console shows it: its bytes as they are, a NUL as \0.
std::string shown(std::string_view raw)
{
    std::string text;
    for (const char c : raw) {
        if (c == '\0')
            text += "\\0";
        else
            text += c;
    }
    return text;
}

} // namespace

int runScript(std::string_view text, const RunOptions& options)
{
    const std::string prompt = currentDirectory() + ">";
    const std::vector<std::string_view> lines = splitScriptLines(text);
    int status = 0;
    for (size_t index = 0; index < lines.size(); ++index) {
        const ParsedLine line = parseLine(lines[index]);
        if (line.kind == LineKind::Empty)
            continue;
        const std::string shownLine = shown(lines[index]);
        std::fwrite(prompt.data(), 1, prompt.size(), stdout);
        std::fwrite(shownLine.data(), 1, shownLine.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        if (line.kind == LineKind::Pause) {
            pause();
            continue;
        }
        if (line.kind == LineKind::Invalid) {
            report("cannot run this line: " + line.error);
            status = 1;
        } else {
            status = runCommand(line);
        }
        if (status != 0 && options.stopOnError) {
            report("line " + std::to_string(index + 1) + " failed with status " + std::to_string(status)
                + ": " + shownLine);
            report("stopped; the rest of the script does not run.");
            pause();
            return status;
        }
    }
    return status;
}

int runScriptFile(const std::string& path, const RunOptions& options)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report("cannot read " + quoted(path) + ": " + std::strerror(errno));
        return 1;
    }
    FileDescriptor file(fd);
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            report("cannot read " + quoted(path) + ": " + std::strerror(errno));
            return 1;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return runScript(text, options);
}

} // namespace tessark::console
