#pragma once

// The build on the console's terminal: under a running line one status line that rewrites itself
// (stage, phase, bar, percent, time), the tool's text scrolling above it, the terminal's title
// saying the same, the line's end left in place and the result at the end.

#include "BuildEvents.h"
#include "ResultText.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tessark::console {

class TerminalView : public BuildEvents {
public:
    explicit TerminalView(int terminal);
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void lineBegan(const LineStart& line) override;
    void phaseBegan(std::string_view phase) override;
    void percentChanged(int percent) override;
    void lineEnded(const LineEnd& line) override;
    void buildEnded(const BuildResult& result) override;

    // The map the script builds, named in the title of its lines that name none (the game's).
    void setBuildMap(const std::string& map) { m_buildMap = mapName(map); }
    // A line of the game has the terminal to itself: no status line while it runs.
    void setLive(bool live) { m_live = live; }
    // What the tool wrote to the terminal; whole lines are shown above the status line.
    void toolText(std::string_view bytes);
    // The tool ended: the rest of its text is shown, the status line hidden.
    void flushText();
    // Time passes: the clock on the status line follows.
    void tick();
    // Before the console writes a line of its own.
    void hideStatus();

    // A line's head that may stay held back; a longer one is shown as it is.
    static constexpr size_t pendingLimit = 4096;

    // What the view writes while a batch lives reaches the terminal in one write when the
    // outermost ends: every write wakes the terminal's reader, which shares the processors with
    // the tool.
    class Batch {
    public:
        explicit Batch(TerminalView& view)
            : m_view(view)
        {
            ++m_view.m_batches;
        }
        ~Batch()
        {
            if (--m_view.m_batches == 0)
                m_view.send();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TerminalView& m_view;
    };

private:
    void draw();
    void write(std::string_view bytes);
    void send();
    void setTitle(const std::string& title);
    long elapsedMs() const;

    int m_terminal;
    int m_batches = 0;
    std::string m_out; // written, not yet sent
    bool m_live = false;
    bool m_running = false;
    bool m_shown = false;
    bool m_dirty = false;
    LiveLine m_line;
    std::string m_buildMap;
    std::string m_pending;
    std::string m_title;
    std::chrono::steady_clock::time_point m_began;
    std::chrono::steady_clock::time_point m_drawn;
    long m_drawnSecond = -1;
};

} // namespace tessark::console
