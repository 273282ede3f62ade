#pragma once

#include "FeedbackParser.h"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessark::host {

// A connection to the listener that is no stage yet. Any local program may connect (a port
// scanner, a second editor), so a connection becomes a stage only once it opens the compiler's
// stream, which the compiler sends at once; one that stays silent for kGraceMs or sends
// something else is let go. Several are judged side by side: a silent one never holds up the
// compiler. A build's console that holds the build open (HoldProtocol.h) is told apart by its
// greeting.
class PendingConnection {
public:
    static constexpr guint kGraceMs = 2000;
    enum class Verdict { Stream, Hold, Silent, NotAStream };
    // Called once, from the main loop; the owner may destroy the connection in it.
    using Judged = std::function<void(PendingConnection&, Verdict)>;

    // Takes `socket`, which must be non-blocking.
    PendingConnection(GSocket* socket, Judged judged);
    ~PendingConnection();
    PendingConnection(const PendingConnection&) = delete;
    PendingConnection& operator=(const PendingConnection&) = delete;

    // After a NotAStream verdict: what came instead.
    const std::string& why() const { return m_why; }
    // After a Stream verdict: the connection, its parser and the events of the bytes read so far.
    GSocket* takeSocket();
    std::unique_ptr<FeedbackParser> takeParser() { return std::move(m_parser); }
    std::vector<FeedbackEvent> takeEvents() { return std::move(m_events); }
    // After a Hold verdict: what came after the greeting.
    const std::string& afterGreeting() const { return m_head; }

private:
    static gboolean onReadable(GSocket* socket, GIOCondition condition, gpointer self);
    static gboolean onGraceOver(gpointer self);
    static void judge(PendingConnection* self, Verdict verdict);
    // False once the bytes are a compiler's; m_head gets the bytes while they may be a greeting.
    bool maybeGreeting(std::string_view bytes);

    GSocket* m_socket;
    GSource* m_source = nullptr;
    guint m_timer = 0;
    std::unique_ptr<FeedbackParser> m_parser = std::make_unique<FeedbackParser>();
    std::vector<FeedbackEvent> m_events;
    std::string m_why;
    std::string m_head;
    bool m_mayBeHold = true;
    Judged m_judged;
};

} // namespace tessark::host
