#include "ListenWait.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>

namespace tessark::console {

namespace {

// A look at /proc costs the kernel a walk of its whole socket table (some 5 ms a file on a large
// machine), so a waiting console looks now and then rather than all the time.
constexpr std::chrono::milliseconds pollInterval { 20 };

bool readWhole(const char* path, std::string& text)
{
    text.clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[16384];
    bool ok = true;
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ok = n == 0;
            break;
        }
    }
    close(fd);
    return ok;
}

// The kernel's socket diagnostics, asked for the TCP sockets of one family in state LISTEN on
// `port`: it walks only its table of listeners, where reading /proc/net/tcp walks every socket.
// Nothing when the kernel does not answer (no NETLINK_SOCK_DIAG).
std::optional<std::vector<Endpoint>> diagListeners(int netlink, bool v6, std::uint16_t port)
{
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask {};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = v6 ? AF_INET6 : AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1U << TCP_LISTEN;
    ask.request.id.idiag_sport = htons(port);
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (sendto(netlink, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
        return std::nullopt;
    std::vector<Endpoint> endpoints;
    alignas(nlmsghdr) char buffer[8192];
    while (true) {
        ssize_t received = recv(netlink, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return std::nullopt;
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, std::size_t(received));
             message = NLMSG_NEXT(message, received)) {
            if (message->nlmsg_type == NLMSG_DONE)
                return endpoints;
            if (message->nlmsg_type == NLMSG_ERROR)
                return std::nullopt;
            if (message->nlmsg_type != SOCK_DIAG_BY_FAMILY
                || message->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                continue;
            const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
            Endpoint endpoint { .v6 = socket->idiag_family == AF_INET6,
                .port = ntohs(socket->id.idiag_sport) };
            std::memcpy(endpoint.address.data(), socket->id.idiag_src, endpoint.v6 ? 16 : 4);
            endpoints.push_back(unmapped(endpoint));
        }
    }
}

// The listeners of `port` as the socket diagnostics tell them; nothing when they cannot.
std::optional<std::vector<Endpoint>> diagListening(bool wantsV4, std::uint16_t port)
{
    const int netlink = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (netlink < 0)
        return std::nullopt;
    std::optional<std::vector<Endpoint>> all = std::vector<Endpoint> {};
    for (const bool v6 : { false, true }) {
        if (!v6 && !wantsV4)
            continue;
        const std::optional<std::vector<Endpoint>> some = diagListeners(netlink, v6, port);
        if (!some) {
            all.reset();
            break;
        }
        all->insert(all->end(), some->begin(), some->end());
    }
    close(netlink);
    return all;
}

} // namespace

ListenWait waitUntilListening(const ConnectTarget& target, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // An IPv4 address may be served by a dual-stack socket of the IPv6 table; not the other way.
    const bool wantsV4 = std::any_of(
        target.endpoints.begin(), target.endpoints.end(), [](const Endpoint& e) { return !e.v6; });
    // Every endpoint of a target has one port (HOST:PORT).
    const std::uint16_t port = target.endpoints.empty() ? 0 : target.endpoints.front().port;
    bool diagnostics = port != 0;
    std::string text;
    while (true) {
        if (diagnostics) {
            if (const std::optional<std::vector<Endpoint>> listening = diagListening(wantsV4, port)) {
                if (anyListening(target.endpoints, *listening))
                    return ListenWait::Listening;
                if (std::chrono::steady_clock::now() >= deadline)
                    return ListenWait::TimedOut;
                std::this_thread::sleep_for(pollInterval);
                continue;
            }
            diagnostics = false; // not answered here: the tables of /proc it is
        }
        bool readAny = false;
        for (const bool v6 : { false, true }) {
            if ((!v6 && !wantsV4) || !readWhole(v6 ? "/proc/net/tcp6" : "/proc/net/tcp", text))
                continue;
            readAny = true;
            if (anyListening(target.endpoints, listeningEndpoints(text, v6)))
                return ListenWait::Listening;
        }
        if (!readAny)
            return ListenWait::CannotTell;
        if (std::chrono::steady_clock::now() >= deadline)
            return ListenWait::TimedOut;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace tessark::console
