/*
 * Keeps TCP connections open to the listeners that a script's lines stream to, one per distinct
 * address. A ScriptHolds first merges the targets into addresses, noting the last line that uses
 * each. From then on, beforeLine waits for a listener and opens its ListenerHold, afterLine
 * releases it after that last line, and releaseAll covers a script that ends early. The holds
 * depend on that order: the merged list is built once and never grows afterwards.
 */
#include "ListenerHold.h"

#include "HoldProtocol.h"
#include "ListenWait.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace tessark::console {

namespace {

// The listener accepts at once; a loopback connect that takes longer means a full backlog.
constexpr int kConnectLimitMs = 1000;

// send may take only part of the bytes, so the loop drops what went out and goes on with the rest.
// MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the console.
bool sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

// Returns a connected, blocking socket that the caller must close, or -1. The port is in host
// order and is swapped here, while the address bytes are copied as they stand and so must already
// be in network order.
int connectTo(const Endpoint& endpoint)
{
    sockaddr_storage address {};
    socklen_t length = 0;
    if (endpoint.v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(endpoint.port);
        std::memcpy(&in6->sin6_addr, endpoint.address.data(), 16);
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(endpoint.port);
        std::memcpy(&in4->sin_addr, endpoint.address.data(), 4);
        length = sizeof *in4;
    }
    // Not inherited: the hold must end with the console, not with a tool it started.
    const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    // The socket does not block yet, so a connect under way shows as EINPROGRESS and poll can
    // bound the wait. Being writable does not mean being connected, since a refused connection
    // wakes poll too; SO_ERROR tells the two apart.
    if (!connected && errno == EINPROGRESS) {
        pollfd watch { fd, POLLOUT, 0 };
        int error = 0;
        socklen_t size = sizeof error;
        connected = poll(&watch, 1, kConnectLimitMs) == 1
            && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!connected) {
        close(fd);
        return -1;
    }
    // Blocking again, because sendAll takes every error but EINTR as final and would give up on
    // EAGAIN.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

ListenerHold::~ListenerHold()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Call it only while nothing is held, as m_fd is overwritten. An endpoint that connects but does
// not take the whole greeting is closed, and the next one is tried.
bool ListenerHold::open(const std::vector<Endpoint>& endpoints)
{
    for (const Endpoint& endpoint : endpoints) {
        m_fd = connectTo(endpoint);
        if (m_fd < 0)
            continue;
        if (sendAll(m_fd, hold::kHoldGreeting))
            return true;
        close(m_fd);
        m_fd = -1;
    }
    return false;
}

void ListenerHold::release(bool stoppedByUser)
{
    if (m_fd < 0)
        return;
    // A listener that has gone meanwhile does not matter: its build is over already.
    sendAll(m_fd, stoppedByUser ? hold::kStoppedByUser : hold::kNoMoreStages);
    close(m_fd);
    // Makes a second release, and the destructor after it, do nothing; releaseAll relies on this
    // for addresses that afterLine has already released.
    m_fd = -1;
}

ScriptHolds::ScriptHolds(std::vector<std::optional<ConnectTarget>> targets, Report report)
    : m_targets(std::move(targets))
    , m_report(std::move(report))
{
    // Lines whose endpoint lists are equal share one entry. If indices 1, 4 and 6 name the same
    // address, the entry is made at 1 and its lastLine moves to 4 and then 6, so the hold lasts
    // until index 6 has run. The text shown in reports stays that of the first line.
    for (std::size_t index = 0; index < m_targets.size(); ++index) {
        const std::optional<ConnectTarget>& target = m_targets[index];
        if (!target || target->endpoints.empty())
            continue;
        const auto same = std::find_if(m_addresses.begin(), m_addresses.end(),
            [&](const Address& a) { return a.target.endpoints == target->endpoints; });
        if (same != m_addresses.end())
            same->lastLine = index;
        else
            m_addresses.push_back(Address { .target = *target, .lastLine = index });
    }
}

// The pointer stays valid because m_addresses does not grow after the constructor. A target
// without endpoints was never entered there and gives null.
ScriptHolds::Address* ScriptHolds::addressOf(std::size_t index)
{
    if (index >= m_targets.size() || !m_targets[index])
        return nullptr;
    const auto found = std::find_if(m_addresses.begin(), m_addresses.end(),
        [&](const Address& a) { return a.target.endpoints == m_targets[index]->endpoints; });
    return found == m_addresses.end() ? nullptr : &*found;
}

void ScriptHolds::beforeLine(std::size_t index)
{
    if (index < m_targets.size() && m_targets[index] && m_targets[index]->endpoints.empty()) {
        m_report("-connect " + m_targets[index]->text
            + ": the address was not understood (the console waits for 127.0.0.1, another 127.x.y.z, "
              "localhost, ::1 or [::1], each with a port); running the line at once");
        return;
    }
    Address* address = addressOf(index);
    if (!address || address->waited)
        return;
    // Set before the wait, so that an address that timed out does not cost each later line another
    // two seconds.
    address->waited = true;
    const std::string& text = address->target.text;
    switch (waitUntilListening(address->target, std::chrono::seconds(2))) {
    case ListenWait::Listening:
        break;
    case ListenWait::TimedOut:
        m_report("nothing listens on " + text + " after 2 s; running the line anyway");
        break;
    case ListenWait::CannotTell:
        m_report("cannot read /proc/net/tcp to see whether " + text + " listens; running the line anyway");
        break;
    }
    // Also after the wait ran out: a listener that came late is held too, and where nothing
    // listens the connection is refused at once.
    address->hold->open(address->target.endpoints);
}

void ScriptHolds::afterLine(std::size_t index)
{
    Address* address = addressOf(index);
    if (address && address->lastLine == index)
        address->hold->release();
}

void ScriptHolds::releaseAll(bool stoppedByUser)
{
    for (Address& address : m_addresses)
        address.hold->release(stoppedByUser);
}

} // namespace tessark::console
