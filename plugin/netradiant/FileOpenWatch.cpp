/*
 * Uses a non-blocking inotify descriptor to tell whether a file was opened after construction; -1
 * marks a failed setup.
 */
#include "FileOpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace tessark::netradiant {

FileOpenWatch::FileOpenWatch(const std::string& path)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0 && inotify_add_watch(m_fd, path.c_str(), IN_OPEN) < 0) {
        close(m_fd);
        m_fd = -1;
    }
}

FileOpenWatch::~FileOpenWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::optional<bool> FileOpenWatch::opened() const
{
    if (m_fd < 0)
        return std::nullopt;
    alignas(inotify_event) char events[sizeof(inotify_event) + 256];
    // With no event queued the read fails at once; a successful read consumes what it returns.
    return read(m_fd, events, sizeof events) > 0;
}

} // namespace tessark::netradiant
