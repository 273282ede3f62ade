#include "OutputCopy.h"

#include <cerrno>
#include <unistd.h>

namespace tessark::console {

namespace {

// Writes `data` whole or says why not; a short write is retried so that the call that cannot go
// on names the reason. `written` counts what went in.
int writeAll(int fd, const char* data, size_t size, size_t& written)
{
    written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        written += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

void FileCopy::write(const char* data, size_t size)
{
    size_t written = 0;
    if (m_result.error == 0)
        m_result.error = writeAll(m_to, data, size, written);
    m_result.lost += static_cast<std::uint64_t>(size - written);
}

void FileCopy::readFailed(int error)
{
    if (m_result.error == 0)
        m_result.error = error;
}

CopyResult copyOutput(int from, int to)
{
    FileCopy copy(to);
    // As large as a full pipe: one read takes all the tool could write while the file was busy.
    char buffer[65536];
    while (true) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            copy.readFailed(errno);
            break;
        }
        copy.write(buffer, static_cast<size_t>(n));
    }
    return copy.result();
}

} // namespace tessark::console
