#pragma once

#include "ListenTable.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessark::console {

// One connection that keeps the editor's build open (HoldProtocol.h). Closing it without
// release(), as a console that is ended does, leaves the listener to its own wait.
class ListenerHold {
public:
    ListenerHold() = default;
    ~ListenerHold();
    ListenerHold(const ListenerHold&) = delete;
    ListenerHold& operator=(const ListenerHold&) = delete;

    // Connects to the first of `endpoints` that takes the connection and greets; false when none does.
    bool open(const std::vector<Endpoint>& endpoints);
    // Says that no more stages follow (or that the user stopped the build), and closes.
    void release(bool stoppedByUser = false);
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The script's lines that stream to an editor ("-connect"), and the editor's build kept open
// from the first of them to the last: across the pauses and other lines between its stages.
class ScriptHolds {
public:
    using Report = std::function<void(const std::string&)>;

    // `targets[i]`: the address of line i's "-connect", if it has one.
    ScriptHolds(std::vector<std::optional<ConnectTarget>> targets, Report report);

    // Before line `index` runs: the first line of an address waits until it listens (at most 2 s)
    // and holds its build; a later one runs at once, as its build is held or nobody listened.
    void beforeLine(std::size_t index);
    // After line `index` ran: the last line of an address tells its build that no stage follows.
    void afterLine(std::size_t index);
    // No further line runs.
    void releaseAll(bool stoppedByUser = false);

private:
    struct Address {
        ConnectTarget target;
        std::size_t lastLine = 0;
        bool waited = false;
        std::unique_ptr<ListenerHold> hold = std::make_unique<ListenerHold>();
    };
    Address* addressOf(std::size_t index);

    std::vector<std::optional<ConnectTarget>> m_targets;
    std::vector<Address> m_addresses;
    Report m_report;
};

} // namespace tessark::console
