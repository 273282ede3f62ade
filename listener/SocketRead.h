#pragma once

#include <gio/gio.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessark::host {

// One read of what waits on a non-blocking socket: the bytes received (empty at the stream's
// end), the failure's message, or neither while nothing waits.
struct SocketRead {
    bool nothingYet = false;
    std::string_view bytes;
    std::optional<std::string> error;
};

inline SocketRead readSome(GSocket* socket, std::span<char> buffer)
{
    GError* failure = nullptr;
    const gssize received = g_socket_receive(socket, buffer.data(), buffer.size(), nullptr, &failure);
    SocketRead read;
    if (received >= 0) {
        read.bytes = std::string_view(buffer.data(), std::size_t(received));
        return read;
    }
    read.nothingYet = g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
    if (!read.nothingYet)
        read.error = failure->message;
    g_error_free(failure);
    return read;
}

} // namespace tessark::host
