#pragma once

// The build told to the Vantrel that started it, over the socket it named (--report-to): one
// line per event, fields apart by tabs (docs/console.md "Telling Vantrel"). Vantrel may answer
// "stop". A Vantrel that is not there, or that goes, leaves the console to go on alone, silently.

#include "BuildEvents.h"
#include "WarningTally.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tessark::console {

class VantrelLink : public BuildEvents {
public:
    // Connects to the socket at `path` if it is one of this user's; nothing is said when not.
    VantrelLink(const std::string& path, const WarningTally& warnings);
    ~VantrelLink() override;
    VantrelLink(const VantrelLink&) = delete;
    VantrelLink& operator=(const VantrelLink&) = delete;

    bool connected() const { return m_fd >= 0; }
    // What to wait on beside a key for the stop, -1 when not connected.
    int fd() const { return m_fd; }
    // Reads what Vantrel sent, without waiting: whether it asked for the build to stop.
    bool stopAsked();

    void lineBegan(const LineStart& line) override;
    void phaseBegan(std::string_view phase) override;
    void percentChanged(int percent) override;
    void lineEnded(const LineEnd& line) override;
    void buildEnded(const BuildResult& result) override;

private:
    void send(std::string message);
    void sendResult(bool failedStop);
    void close();

    int m_fd = -1;
    const WarningTally& m_warnings;
    bool m_stopAsked = false;
    bool m_resultSent = false;
    std::string m_received; // a word from Vantrel not yet whole
    std::string m_map; // of the last map stage
    std::string m_failed; // the first failed line's label
    std::string m_running; // the running line's label
    bool m_began = false;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace tessark::console
