/*
 * Runs a script line by line and shows the build on a terminal while it does. runScript goes over
 * the lines three times: to refuse overlong ones, to learn the connect targets and the last
 * command, and to run them. When standard output is a terminal, a Watch joins the view, the
 * summary and the link that can ask for a stop; otherwise watch is null and only the lines, their
 * output and reports appear. Each way out of the run loop releases the holds before returning.
 */
#include "ScriptRunner.h"

#include "BuildSummary.h"
#include "EventsTee.h"
#include "KeyWait.h"
#include "LineParser.h"
#include "LineRun.h"
#include "LineStage.h"
#include "ListenerHold.h"
#include "ScriptFile.h"
#include "TerminalView.h"
#include "VantrelLink.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace tessark::console {

namespace {

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// Doubles the buffer for as long as getcwd finds it too small, from 4096 to 8192 and so on. Any
// other failure, such as a directory that has been removed, gives ".".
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

// On a terminal the build is shown as it runs and its result at the end.
struct Watch {
    explicit Watch(const std::string& reportTo)
        : link(reportTo, summary.warnings())
    {
        events.add(view);
        if (link.connected())
            events.add(link);
    }

    // The order of these members matters, as they are initialised in it: link takes the warnings
    // of summary, and handle asks link whether it is connected.
    TerminalView view { STDOUT_FILENO };
    BuildSummary summary { BuildHistory(BuildHistory::defaultFile()) };
    VantrelLink link;
    EventsTee events;
    BuildWatch handle { view, summary, events, link.connected() ? &link : nullptr };
    bool ended = false;
    bool pauseOnlyOnTerminal = false;

    bool stopAsked() { return link.stopAsked(); }

    // The result, once; a failed build waits for a key unless a pause of the script follows.
    void endBuild(bool stopped, bool pauseFollows, bool byUser = false)
    {
        // Both the last command and a stop during a later pause can end the build; the flag lets
        // only the first of them show a result.
        if (ended)
            return;
        ended = true;
        events.buildEnded(summary.finish(stopped, byUser));
        std::fflush(stdout);
        // With stopped set there is no wait here, because the callers that pass it pause
        // themselves.
        if (!stopped && !pauseFollows && summary.anyFailed())
            pause(pauseOnlyOnTerminal);
    }
};

} // namespace

int runScript(std::string_view text, const RunOptions& options)
{
    const std::string prompt = currentDirectory() + ">";
    const std::vector<std::string_view> lines = splitScriptLines(text);
    // Checked for the whole script before anything runs, so that an overlong line near the end
    // cannot leave a build half done.
    for (size_t index = 0; index < lines.size(); ++index) {
        if (lines[index].size() > maxLineBytes) {
            reportLine("line " + std::to_string(index + 1) + " is longer than "
                + std::to_string(maxLineBytes >> 20) + " MiB (" + std::to_string(lines[index].size())
                + " bytes); nothing in the script runs");
            return 1;
        }
    }
    // Which lines stream to an editor, known before the first runs: its build is held open from
    // the first to the last. The lines are parsed again as they run, so that only one is in memory.
    std::vector<std::optional<ConnectTarget>> targets(lines.size());
    std::unique_ptr<Watch> watch
        = isatty(STDOUT_FILENO) ? std::make_unique<Watch>(options.reportTo) : nullptr;
    if (watch)
        watch->pauseOnlyOnTerminal = options.pauseOnlyOnTerminal;
    // An index past the end means that there is no command; the run loop then never reaches it and
    // no result is shown.
    size_t lastCommand = lines.size(); // the result follows it
    for (size_t index = 0; index < lines.size(); ++index) {
        const ParsedLine line = parseLine(lines[index]);
        // An invalid line counts too: it is reported and sets the status, so the result must come
        // after it.
        if (line.kind == LineKind::Command || line.kind == LineKind::Invalid)
            lastCommand = index;
        if (line.kind != LineKind::Command)
            continue;
        targets[index] = connectTarget(line.words);
        if (watch && !line.words.empty()) {
            const LineStart start = describeLine(index + 1, line.words);
            if (!start.map.empty())
                watch->view.setBuildMap(start.map);
        }
    }
    // The status line is taken away first, or the message would be written onto the end of it.
    const Report report = [&watch](const std::string& text) {
        if (watch)
            watch->view.hideStatus();
        reportLine(text);
    };
    ScriptHolds holds(std::move(targets), report);
    int status = 0;
    // Vantrel's "Stop Build": what ran is shown, the rest does not run, and the status says so.
    const auto stopByUser = [&] {
        report("the build was stopped by the user; the rest of the script does not run.");
        holds.releaseAll(true);
        watch->endBuild(true, true, true);
        pause(options.pauseOnlyOnTerminal);
        return status != 0 ? status : 1;
    };
    int firstFailure = 0;
    for (size_t index = 0; index < lines.size(); ++index) {
        const ParsedLine line = parseLine(lines[index]);
        if (line.kind == LineKind::Empty)
            continue;
        if (watch && watch->stopAsked())
            return stopByUser();
        const std::string shownLine = shown(lines[index]);
        std::fwrite(prompt.data(), 1, prompt.size(), stdout);
        std::fwrite(shownLine.data(), 1, shownLine.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed now, so that the line stands above whatever its command writes to the same
        // output past this buffer.
        std::fflush(stdout);
        if (line.kind == LineKind::Pause) {
            // With a watch the pause also listens to the link, so that a stop asked for while
            // waiting for a key takes effect at once.
            if (watch
                && pauseUnlessStopped(
                    watch->link.fd(), [&] { return watch->stopAsked(); }, options.pauseOnlyOnTerminal))
                return stopByUser();
            if (!watch)
                pause(options.pauseOnlyOnTerminal);
            // A pause leaves status and firstFailure as they were.
            continue;
        }
        if (line.kind == LineKind::Invalid) {
            report("cannot run this line: " + line.error);
            status = 1;
        } else {
            status = runCommand(line, index + 1, shownLine, holds, report, watch ? &watch->handle : nullptr);
            // Asked before the status is looked at, so that a command ended by the user's stop is
            // not reported as a failing line.
            if (watch && watch->stopAsked())
                return stopByUser();
            holds.afterLine(index);
        }
        // Keeps the first status other than 0. Lines ending with 0, 2, 5 and 0 leave firstFailure
        // at 2 and status at 0, and the options choose between the two at the end.
        if (firstFailure == 0)
            firstFailure = status;
        if (status != 0 && options.stopOnError) {
            report("line " + std::to_string(index + 1) + " failed with status " + std::to_string(status)
                + ": " + shownLine);
            report("stopped; the rest of the script does not run.");
            holds.releaseAll();
            if (watch)
                watch->endBuild(true, true);
            pause(options.pauseOnlyOnTerminal);
            return status;
        }
        // The result comes here and not after the loop, so that a closing pause holds the window
        // with the result already visible. The later lines are parsed again only to learn whether
        // such a pause exists; if one does, endBuild does not add its own.
        if (watch && index == lastCommand)
            watch->endBuild(
                false, index + 1 < lines.size() && [&] {
                    for (size_t later = index + 1; later < lines.size(); ++later)
                        if (parseLine(lines[later]).kind == LineKind::Pause)
                            return true;
                    return false;
                }());
    }
    holds.releaseAll();
    return options.firstFailureStatus ? firstFailure : status;
}

int runScriptFile(const std::string& path, const RunOptions& options)
{
    const ScriptText script = readScriptFile(path);
    if (!script.error.empty()) {
        reportLine("cannot read " + quoted(path) + ": " + script.error);
        return 1;
    }
    return runScript(script.text, options);
}

} // namespace tessark::console
