/*
 * Draws a live status line below a tool's output and keeps the two from mixing. Output goes
 * through write into m_out, and send passes it to the terminal once no batch is open, so that
 * erasing, text and redrawing can leave together. Tool text is printed in whole lines only, with
 * the status line erased before and drawn again after. Between events, tick must be called
 * regularly to move the clock and show percents that were held back.
 */
#include "TerminalView.h"

#include <cerrno>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tessark::console {

namespace {

using Clock = std::chrono::steady_clock;

// Redraws for a new percent come at most this often; a new phase and 100 % at once.
constexpr auto redrawEvery = std::chrono::milliseconds(100);

constexpr std::string_view clearLine = "\r\033[K";

} // namespace

TerminalView::TerminalView(int terminal)
    : m_terminal(terminal)
{
}

void TerminalView::write(std::string_view bytes)
{
    m_out.append(bytes);
    if (m_batches == 0)
        send();
}

void TerminalView::send()
{
    // Text still in the stdio buffer was printed earlier and must reach the terminal first.
    std::fflush(stdout);
    std::string_view bytes = m_out;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_terminal, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // a terminal that is gone: nothing more to show
        bytes.remove_prefix(size_t(n));
    }
    // Cleared even when the terminal took only part, so that nothing is sent twice or piles up.
    m_out.clear();
}

void TerminalView::setTitle(const std::string& title)
{
    if (title == m_title)
        return;
    m_title = title;
    write("\033]0;" + title + "\007");
}

long TerminalView::elapsedMs() const
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_began).count());
}

void TerminalView::draw()
{
    m_line.elapsedMs = elapsedMs();
    struct winsize size = {};
    // An unknown width, or one that would leave no column after the subtraction below, counts as
    // 80, which gives 79 characters.
    const int columns = ioctl(m_terminal, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col : 80;
    // One column short of the edge: a full line would wrap and the next redraw miss its start.
    write(std::string(clearLine) + statusText(m_line, columns - 1));
    setTitle(titleText(m_line));
    m_shown = true;
    m_dirty = false;
    m_drawn = Clock::now();
    m_drawnSecond = m_line.elapsedMs / 1000;
}

void TerminalView::hideStatus()
{
    const Batch batch(*this);
    // Only a line that was drawn is erased; otherwise this could wipe out other text on the
    // cursor's line.
    if (m_shown)
        write(clearLine);
    m_shown = false;
}

void TerminalView::lineBegan(const LineStart& line)
{
    const Batch batch(*this);
    m_line = {};
    m_line.label = line.label;
    m_line.map = line.map.empty() ? m_buildMap : mapName(line.map);
    m_pending.clear();
    m_running = true;
    // Must come before draw, which measures the elapsed time from it.
    m_began = Clock::now();
    if (m_live)
        draw();
    else
        setTitle(titleText(m_line));
}

void TerminalView::phaseBegan(std::string_view phase)
{
    const Batch batch(*this);
    m_line.phase = std::string(phase);
    m_line.percent = -1;
    if (m_live)
        draw();
}

void TerminalView::percentChanged(int percent)
{
    const Batch batch(*this);
    m_line.percent = percent;
    // A percent that comes too soon is only marked. If the last draw was at 0 ms, one at 40 ms
    // waits for the first tick from 100 ms on, or for a later event that draws.
    m_dirty = true;
    if (m_live && (percent == 100 || Clock::now() - m_drawn >= redrawEvery))
        draw();
}

void TerminalView::tick()
{
    if (!m_live || !m_running)
        return;
    const Batch batch(*this);
    // The second condition keeps the clock going while the tool is silent: drawn at 61950 ms, the
    // line is due again once 62000 ms is reached.
    if ((m_dirty && Clock::now() - m_drawn >= redrawEvery) || elapsedMs() / 1000 != m_drawnSecond)
        draw();
}

void TerminalView::toolText(std::string_view bytes)
{
    const Batch batch(*this);
    m_pending.append(bytes);
    // Text after the last newline waits, because the status line needs a line of its own. With
    // "ab" pending, "c\nde" prints "abc" and keeps "de". Once pendingLimit is reached without a
    // newline, the text is printed with one added, which bounds what is kept.
    const size_t end = m_pending.find_last_of('\n');
    if (end == std::string::npos && m_pending.size() < pendingLimit)
        return;
    hideStatus();
    if (end == std::string::npos) {
        write(m_pending);
        write("\n");
        m_pending.clear();
    } else {
        write(std::string_view(m_pending).substr(0, end + 1));
        m_pending.erase(0, end + 1);
    }
    if (m_live)
        draw();
}

void TerminalView::flushText()
{
    const Batch batch(*this);
    hideStatus();
    if (!m_pending.empty()) {
        write(m_pending);
        write("\n"); // what follows on a line of its own, not after the tool's last word
        m_pending.clear();
    }
}

void TerminalView::lineEnded(const LineEnd& line)
{
    const Batch batch(*this);
    // The tool's unfinished last line must come out before the end text, and the status line must
    // be gone.
    flushText();
    m_running = false;
    write(endText(m_line.label, line) + "\n");
}

void TerminalView::buildEnded(const BuildResult& result)
{
    const Batch batch(*this);
    hideStatus();
    write(resultText(result));
    // A stopped build counts as failed even if none of its records says so.
    bool failed = result.stopped;
    for (const LineRecord& line : result.lines)
        failed = failed || line.end.status == LineStatus::Failed;
    const std::string map = result.bsp.empty() ? std::string("build") : mapName(result.bsp);
    setTitle(map + (result.stoppedByUser ? ": stopped" : failed ? ": failed" : ": done"));
}

} // namespace tessark::console
