#pragma once

// Whether the address a script line hands its tool with "-connect" is listening yet, told from the
// kernel's table of TCP sockets (the text of /proc/net/tcp and /proc/net/tcp6). Nothing here
// connects: the editor would take any connection to its port for the compiler's stream.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessark::console {

struct Endpoint {
    bool v6 = false;
    std::array<unsigned char, 16> address {}; // network order; an IPv4 address fills the first 4
    std::uint16_t port = 0;

    bool operator==(const Endpoint&) const = default;
};

struct ConnectTarget {
    std::string text; // as the line wrote it, for messages
    // Any of them listening will do ("localhost" has two); none: not an address the console knows.
    std::vector<Endpoint> endpoints;

    bool operator==(const ConnectTarget&) const = default;
};

// The word after the last "-connect" among the arguments (words[1] on). Its endpoints when it is
// HOST:PORT with HOST a loopback address of this machine: 127.x.y.z, "localhost" in any case, ::1
// or [::1]. Any other form has none: the console resolves no names and waits for no other machine.
std::optional<ConnectTarget> connectTarget(const std::vector<std::string>& words);

// The endpoints in state LISTEN (0A) of one table; `v6` says which file the text came from.
// An IPv4-mapped IPv6 address is given as IPv4. Lines that do not read as a socket are skipped.
std::vector<Endpoint> listeningEndpoints(std::string_view table, bool v6);

// An IPv4-mapped IPv6 endpoint as the IPv4 one it is; any other as it is.
Endpoint unmapped(Endpoint endpoint);

// Whether a connection to one of `wanted` would reach one of `listening`: the same address and
// port, or the port on 0.0.0.0 (IPv4) or on :: (IPv6, and IPv4 too: a dual-stack socket).
bool anyListening(const std::vector<Endpoint>& wanted, const std::vector<Endpoint>& listening);

} // namespace tessark::console
