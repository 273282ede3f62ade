#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <string_view>

namespace tessark::host {

// A build's console holding the listener's build open (HoldProtocol.h) until its connection
// closes; whether it said that no more stages follow is told then.
class ConsoleHold {
public:
    // Called once, from the main loop; the owner may destroy the hold in it.
    using Released = std::function<void(ConsoleHold&, bool noMoreStages)>;
    // No more stages because the user stopped the build: said with noMoreStages.

    // Takes `socket`, which must be non-blocking; `received`: what came after the greeting.
    ConsoleHold(GSocket* socket, std::string_view received, Released released);
    ~ConsoleHold();
    ConsoleHold(const ConsoleHold&) = delete;
    ConsoleHold& operator=(const ConsoleHold&) = delete;

    bool stoppedByUser() const { return m_stoppedByUser; }

private:
    static gboolean onReadable(GSocket* socket, GIOCondition condition, gpointer self);
    void take(std::string_view bytes);

    GSocket* m_socket;
    GSource* m_source = nullptr;
    std::string m_said; // bounded: only the one word counts
    bool m_overlong = false;
    bool m_stoppedByUser = false;
    Released m_released;
};

} // namespace tessark::host
