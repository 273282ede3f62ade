/*
 * Collects the few bytes a console sends and judges them once the peer closes. The constructor
 * takes what was already read, then watches the socket from the default main context; onReadable()
 * adds each later read through take() and, at close or error, compares the whole with the two
 * known words and calls the owner.
 */
#include "ConsoleHold.h"

#include "HoldProtocol.h"
#include "SocketRead.h"

#include <algorithm>

namespace tessark::host {

ConsoleHold::ConsoleHold(GSocket* socket, std::string_view received, Released released)
    : m_socket(socket)
    , m_released(std::move(released))
{
    take(received);
    m_source = g_socket_create_source(m_socket, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
    g_source_set_callback(m_source, G_SOURCE_FUNC(onReadable), this, nullptr);
    g_source_attach(m_source, nullptr);
}

ConsoleHold::~ConsoleHold()
{
    if (m_source) {
        g_source_destroy(m_source);
        g_source_unref(m_source);
    }
    g_socket_close(m_socket, nullptr);
    g_object_unref(m_socket);
}

void ConsoleHold::take(std::string_view bytes)
{
    // The bound is the longer word's 20 bytes: the 15 of kNoMoreStages fit, 6 more would make 21
    // and set m_overlong, which is never cleared.
    if (m_said.size() + bytes.size() > std::max(hold::kNoMoreStages.size(), hold::kStoppedByUser.size()))
        m_overlong = true;
    else
        m_said.append(bytes);
}

gboolean ConsoleHold::onReadable(GSocket* socket, GIOCondition, gpointer data)
{
    auto* self = static_cast<ConsoleHold*>(data);
    char buffer[256];
    const SocketRead read = readSome(socket, buffer);
    if (read.nothingYet)
        return G_SOURCE_CONTINUE;
    if (!read.bytes.empty() && !read.error) {
        self->take(read.bytes);
        return G_SOURCE_CONTINUE;
    }
    // Closed (or reset): the word counts only when it came whole and alone.
    const bool whole = !read.error && !self->m_overlong;
    self->m_stoppedByUser = whole && self->m_said == hold::kStoppedByUser;
    const bool noMoreStages = whole && (self->m_said == hold::kNoMoreStages || self->m_stoppedByUser);
    // Released and nulled before the callback, in which the destructor may run and would otherwise
    // release the source again.
    g_source_destroy(self->m_source);
    g_source_unref(self->m_source);
    self->m_source = nullptr;
    // The owner may destroy the hold, and with it m_released: a copy is called.
    const Released released = self->m_released;
    released(*self, noMoreStages);
    return G_SOURCE_REMOVE;
}

} // namespace tessark::host
