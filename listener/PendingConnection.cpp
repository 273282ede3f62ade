/*
 * Sorts a new connection by its first bytes. onReadable() holds them in m_head while they match
 * the greeting so far and otherwise feeds the parser, until the greeting is whole, the root
 * element opens, the parser fails or the peer closes; a timer bounds the wait. Each outcome goes
 * through judge(), and the owner then collects what the verdict offers.
 */
#include "PendingConnection.h"

#include "HoldProtocol.h"
#include "SocketRead.h"

#include <algorithm>
#include <utility>

namespace tessark::host {

void PendingConnection::judge(PendingConnection* self, Verdict verdict)
{
    // The owner may destroy the connection, and with it m_judged: a copy is called, and nothing of
    // the connection is touched after.
    const Judged judged = self->m_judged;
    judged(*self, verdict);
}

PendingConnection::PendingConnection(GSocket* socket, Judged judged)
    : m_socket(socket)
    , m_judged(std::move(judged))
{
    m_source = g_socket_create_source(m_socket, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
    g_source_set_callback(m_source, G_SOURCE_FUNC(onReadable), this, nullptr);
    g_source_attach(m_source, nullptr);
    m_timer = g_timeout_add(kGraceMs, onGraceOver, this);
}

PendingConnection::~PendingConnection()
{
    if (m_timer)
        g_source_remove(m_timer);
    if (m_source) {
        g_source_destroy(m_source);
        g_source_unref(m_source);
    }
    if (m_socket) {
        g_socket_close(m_socket, nullptr);
        g_object_unref(m_socket);
    }
}

GSocket* PendingConnection::takeSocket()
{
    // The source goes first, or onReadable() would go on taking bytes that now belong to the
    // caller. The null left in m_socket keeps the destructor from closing it.
    if (m_source) {
        g_source_destroy(m_source);
        g_source_unref(m_source);
        m_source = nullptr;
    }
    return std::exchange(m_socket, nullptr);
}

bool PendingConnection::maybeGreeting(std::string_view bytes)
{
    // Compares only as many bytes as both sides have: "van" may still become the greeting, "vax"
    // may not. On a mismatch m_head keeps all the bytes so far, for onReadable() to feed in one
    // go.
    m_head.append(bytes);
    const std::size_t common = std::min(m_head.size(), hold::kHoldGreeting.size());
    m_mayBeHold = std::string_view(m_head).substr(0, common) == hold::kHoldGreeting.substr(0, common);
    return m_mayBeHold;
}

gboolean PendingConnection::onReadable(GSocket* socket, GIOCondition, gpointer data)
{
    auto* self = static_cast<PendingConnection*>(data);
    char buffer[16384];
    const SocketRead read = readSome(socket, buffer);
    if (read.nothingYet)
        return G_SOURCE_CONTINUE;
    std::string_view bytes = read.bytes;
    if (!bytes.empty() && self->m_mayBeHold) {
        if (self->maybeGreeting(bytes)) {
            if (self->m_head.size() < hold::kHoldGreeting.size())
                return G_SOURCE_CONTINUE;
            self->m_head.erase(0, hold::kHoldGreeting.size());
            judge(self, Verdict::Hold);
            return G_SOURCE_REMOVE;
        }
        // The bytes held back are the compiler's, and the parser has seen none yet.
        bytes = self->m_head;
    }
    if (!bytes.empty()) {
        self->m_events = self->m_parser->feed(bytes);
        // Started, even if broken at once: then it is the compiler's stream that broke.
        if (self->m_parser->started()) {
            judge(self, Verdict::Stream);
            return G_SOURCE_REMOVE;
        }
        if (!self->m_parser->failed())
            return G_SOURCE_CONTINUE;
        // The parser adds its Error event last, so back() is the reason: "GET " reads as a length
        // of 542393671 and fails at once.
        self->m_why = self->m_events.empty() ? "not the compiler's stream" : self->m_events.back().text;
    } else if (!read.error) {
        self->m_why = "it closed first";
    } else {
        self->m_why = *read.error;
    }
    judge(self, Verdict::NotAStream);
    return G_SOURCE_REMOVE;
}

gboolean PendingConnection::onGraceOver(gpointer data)
{
    auto* self = static_cast<PendingConnection*>(data);
    // Returning G_SOURCE_REMOVE ends the timeout, so the id is cleared before judge(), in which
    // the destructor may run.
    self->m_timer = 0;
    judge(self, Verdict::Silent);
    return G_SOURCE_REMOVE;
}

} // namespace tessark::host
