#include "LineRun.h"

#include "BuildSummary.h"
#include "CompilerOutput.h"
#include "FileDescriptor.h"
#include "LineStage.h"
#include "OutputCopy.h"
#include "TerminalView.h"
#include "ToolProcess.h"
#include "VantrelLink.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessark::console {

namespace {

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

int waitFor(pid_t pid, const std::string& program, const Report& report)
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
    CopyResult copied, FileDescriptor& output, const Report& report)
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

// Vantrel's "Stop Build": the tool is asked to end, and made to when it does not within a while.
class ToolStop {
public:
    explicit ToolStop(pid_t pid)
        : m_pid(pid)
    {
    }
    void ask()
    {
        const auto now = std::chrono::steady_clock::now();
        if (!m_asked) {
            m_asked = true;
            m_at = now;
            kill(m_pid, SIGTERM);
        } else if (!m_killed && now - m_at > std::chrono::seconds(2)) {
            m_killed = true;
            kill(m_pid, SIGKILL);
        }
    }

private:
    pid_t m_pid;
    bool m_asked = false;
    bool m_killed = false;
    std::chrono::steady_clock::time_point m_at;
};

int cannotRun(const std::string& program, int error, const Report& report)
{
    report("cannot run " + quoted(program) + ": " + std::strerror(error));
    return 127;
}

// The tool writes to the console's output, or into a pipe that the console copies to the file.
int runPlain(const ParsedLine& line, size_t number, const std::string& shownLine, FileDescriptor& output,
    const Report& report)
{
    const std::string& program = line.words.front();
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
    pid_t pid = 0;
    if (const int error = spawnTool(line.words, toolOutput.get(), -1, pid); error != 0)
        return cannotRun(program, error, report);
    if (fromTool.get() < 0)
        return waitFor(pid, program, report);
    toolOutput.reset(); // the pipe ends when the tool's last copy of it closes
    const CopyResult copied = copyOutput(fromTool.get(), output.get());
    return outputStatus(waitFor(pid, program, report), line, number, shownLine, copied, output, report);
}

// The tool writes to a pseudo-terminal that the console reads for its progress; its errors go
// there too, or, when its output goes to a file, through a pipe to the terminal.
int runWatched(const ParsedLine& line, size_t number, const std::string& shownLine, FileDescriptor& output,
    const Report& report, BuildWatch& watch, std::string& fatalError)
{
    const std::string& program = line.words.front();
    ToolTerminal terminal;
    if (openToolTerminal(terminal) != 0)
        return runPlain(line, number, shownLine, output, report); // no pseudo-terminals left: as before
    const bool logged = output.get() >= 0;
    FileDescriptor fromErrors;
    FileDescriptor toolErrors;
    if (logged) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return runPlain(line, number, shownLine, output, report);
        fromErrors.reset(ends[0]);
        toolErrors.reset(ends[1]);
    }
    pid_t pid = 0;
    const int error
        = spawnTool(line.words, terminal.tool.get(), logged ? toolErrors.get() : terminal.tool.get(), pid);
    terminal.tool.reset();
    toolErrors.reset();
    if (error != 0) {
        watch.view.hideStatus();
        return cannotRun(program, error, report);
    }
    CompilerOutput parser(watch.events, watch.summary.warnings());
    ToolStop stop(pid);
    FileCopy copy(output.get());
    pumpOutput(terminal.reader.get(), fromErrors.get(),
        { .output =
                [&](std::string_view bytes) {
                    // The status the bytes change and the bytes themselves, in one write.
                    const TerminalView::Batch batch(watch.view);
                    parser.feed(bytes);
                    if (logged)
                        copy.write(bytes.data(), bytes.size());
                    else
                        watch.view.toolText(bytes);
                },
            .errors = [&](std::string_view bytes) { watch.view.toolText(bytes); },
            .tick =
                [&] {
                    watch.view.tick();
                    if (watch.link && watch.link->stopAsked())
                        stop.ask();
                },
            .readFailed =
                [&](int readError) {
                    if (logged)
                        copy.readFailed(readError);
                } });
    parser.finish();
    fatalError = parser.fatalError();
    watch.view.flushText();
    const int status = waitFor(pid, program, report);
    return logged ? outputStatus(status, line, number, shownLine, copy.result(), output, report) : status;
}

} // namespace

void reportLine(const std::string& text)
{
    std::fflush(stdout);
    std::fprintf(stderr, "vantrel-console: %s\n", text.c_str());
    std::fflush(stderr);
}

int runCommand(const ParsedLine& line, size_t number, const std::string& shownLine, ScriptHolds& holds,
    const Report& report, BuildWatch* watch)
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
    if (!watch)
        return runPlain(line, number, shownLine, output, report);

    const LineStart start = describeLine(number, line.words);
    // The game is the player's: it keeps the terminal to itself, as before.
    const bool game = start.stage == Stage::Game;
    const auto began = std::chrono::steady_clock::now();
    watch->view.setLive(!game);
    watch->events.lineBegan(start);
    std::string fatalError;
    const int status = game ? runPlain(line, number, shownLine, output, report)
                            : runWatched(line, number, shownLine, output, report, *watch, fatalError);
    const LineEnd end { number, status == 0 ? LineStatus::Done : LineStatus::Failed, status,
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began) };
    watch->events.lineEnded(end);
    watch->summary.addLine({ start, end, fatalError });
    return status;
}

} // namespace tessark::console
