#include "ScriptRunner.h"

#include "LineParser.h"
#include "ListenerHold.h"
#include "OutputCopy.h"
#include "ScriptFile.h"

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
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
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

// The tool's output as it reached its file: a write the file refused is reported with the line
// and fails a line whose tool succeeded.
int outputStatus(int status, const ParsedLine& line, size_t number, const std::string& shownLine,
    CopyResult copied, FileDescriptor& output)
{
    if (close(output.release()) != 0 && errno != EINTR && copied.error == 0)
        copied.error = errno;
    if (copied.error == 0)
        return status;
    report("line " + std::to_string(number) + ": the output could not be written to "
        + quoted(line.redirect->file) + ": " + std::strerror(copied.error)
        + (copied.lost > 0 ? " (" + std::to_string(copied.lost) + " bytes lost)" : std::string()) + ": "
        + shownLine);
    return status != 0 ? status : 1;
}

int runCommand(const ParsedLine& line, size_t number, const std::string& shownLine, ScriptHolds& holds)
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
    // A compiler started with "-connect" before the editor listens streams nothing to it.
    holds.beforeLine(number - 1);
    const std::string& program = line.words.front();

    // A redirected tool writes into a pipe that the console empties into the file (OutputCopy.h).
    FileDescriptor fromTool;
    FileDescriptor toolOutput;
    if (output.get() >= 0) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            report("cannot make a pipe for the output of " + quoted(program) + ": " + std::strerror(errno));
            return 1;
        }
        fromTool.reset(ends[0]);
        toolOutput.reset(ends[1]);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (toolOutput.get() >= 0)
        posix_spawn_file_actions_adddup2(&actions, toolOutput.get(), STDOUT_FILENO);

    std::vector<char*> argv;
    for (const std::string& word : line.words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    std::fflush(stdout);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        report("cannot run " + quoted(program) + ": " + std::strerror(error));
        return 127;
    }
    if (fromTool.get() < 0)
        return waitFor(pid, program);
    toolOutput.reset(-1); // the pipe ends when the tool's last copy of it closes
    const CopyResult copied = copyOutput(fromTool.get(), output.get());
    return outputStatus(waitFor(pid, program), line, number, shownLine, copied, output);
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
    for (size_t index = 0; index < lines.size(); ++index) {
        if (lines[index].size() > maxLineBytes) {
            report("line " + std::to_string(index + 1) + " is longer than "
                + std::to_string(maxLineBytes >> 20) + " MiB (" + std::to_string(lines[index].size())
                + " bytes); nothing in the script runs");
            return 1;
        }
    }
    // Which lines stream to an editor, known before the first runs: its build is held open from
    // the first to the last. The lines are parsed again as they run, so that only one is in memory.
    std::vector<std::optional<ConnectTarget>> targets(lines.size());
    for (size_t index = 0; index < lines.size(); ++index) {
        const ParsedLine line = parseLine(lines[index]);
        if (line.kind == LineKind::Command)
            targets[index] = connectTarget(line.words);
    }
    ScriptHolds holds(std::move(targets), report);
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
            status = runCommand(line, index + 1, shownLine, holds);
            holds.afterLine(index);
        }
        if (status != 0 && options.stopOnError) {
            report("line " + std::to_string(index + 1) + " failed with status " + std::to_string(status)
                + ": " + shownLine);
            report("stopped; the rest of the script does not run.");
            holds.releaseAll();
            pause();
            return status;
        }
    }
    holds.releaseAll();
    return status;
}

int runScriptFile(const std::string& path, const RunOptions& options)
{
    const ScriptText script = readScriptFile(path);
    if (!script.error.empty()) {
        report("cannot read " + quoted(path) + ": " + script.error);
        return 1;
    }
    return runScript(script.text, options);
}

} // namespace tessark::console
