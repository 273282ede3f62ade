/*
 * Turns a "-connect" argument and the kernel's socket table into the same Endpoint form, so that
 * finding a listener is a plain comparison. connectTarget parses the script's side,
 * listeningEndpoints the kernel's, and anyListening matches the two lists. Addresses are held as
 * network-order bytes with the unused ones zero, which equality and the wildcard test both rely
 * on. Everything works on text and values passed in, with no state kept between calls.
 */
#include "ListenTable.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tessark::console {

namespace {

// The whole text must be a decimal number from 1 to 65535: "80x", "+80", "0" and "65536" all give
// nothing, as does a number too large for `value`.
std::optional<std::uint16_t> parsePort(std::string_view text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

Endpoint loopback(bool v6, std::uint16_t port)
{
    Endpoint endpoint { .v6 = v6, .port = port };
    if (v6)
        endpoint.address[15] = 1;
    else
        endpoint.address = { 127, 0, 0, 1 };
    return endpoint;
}

bool isLocalhost(std::string_view host)
{
    // Only ASCII letters are folded, so the locale has no say. The size test must come first,
    // since std::equal reads as many characters of `name` as `host` has.
    constexpr std::string_view name = "localhost";
    return host.size() == name.size()
        && std::equal(host.begin(), host.end(), name.begin(),
            [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

// The loopback forms an editor on this machine is reached by; inet_pton takes only the full
// dotted quad for IPv4, so "127.1" and "0x7f000001" are not among them.
std::vector<Endpoint> loopbackEndpoints(const std::string& host, std::uint16_t port)
{
    if (isLocalhost(host))
        return { loopback(false, port), loopback(true, port) };
    Endpoint endpoint { .port = port };
    if (inet_pton(AF_INET, host.c_str(), endpoint.address.data()) == 1)
        return endpoint.address[0] == 127 ? std::vector { endpoint } : std::vector<Endpoint> {};
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    const std::string inner = bracketed ? host.substr(1, host.size() - 2) : host;
    endpoint.v6 = true;
    if (inet_pton(AF_INET6, inner.c_str(), endpoint.address.data()) == 1 && endpoint == loopback(true, port))
        return { endpoint };
    return {};
}

ConnectTarget parseTarget(const std::string& text)
{
    // The last colon splits host from port, because an IPv6 host has colons of its own:
    // "::1:39000" is host "::1" and port 39000. A bare "::1" splits into ":" and port 1, and as
    // ":" is no address it ends up without endpoints.
    const size_t colon = text.rfind(':');
    const std::optional<std::uint16_t> port
        = colon == std::string::npos ? std::nullopt : parsePort(std::string_view(text).substr(colon + 1));
    if (!port)
        return ConnectTarget { text, {} };
    return ConnectTarget { text, loopbackEndpoints(text.substr(0, colon), *port) };
}

bool isHex(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

std::uint32_t hexValue(std::string_view text)
{
    // Callers check the digits with isHex and pass at most eight, so the value always fits and the
    // result of from_chars needs no look.
    std::uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// "0100007F:9858": the address as the kernel holds it, each 32-bit word printed as a number in
// the host's byte order, then the port as a plain number.
std::optional<Endpoint> parseLocalAddress(std::string_view text, bool v6)
{
    const size_t digits = v6 ? 32 : 8;
    // The form is fixed: 8 or 32 address digits, a colon and 4 port digits. Testing the size first
    // keeps text[digits] in range.
    if (text.size() != digits + 5 || text[digits] != ':')
        return std::nullopt;
    const std::string_view address = text.substr(0, digits);
    const std::string_view port = text.substr(digits + 1);
    if (!isHex(address) || !isHex(port))
        return std::nullopt;
    Endpoint endpoint { .v6 = v6, .port = static_cast<std::uint16_t>(hexValue(port)) };
    for (size_t word = 0; word < digits / 8; ++word) {
        const std::uint32_t value = hexValue(address.substr(word * 8, 8));
        std::memcpy(endpoint.address.data() + word * 4, &value, 4);
    }
    return unmapped(endpoint);
}

// The next blank-separated field of `line`, taken off its front.
std::string_view nextField(std::string_view& line)
{
    const size_t start = line.find_first_not_of(' ');
    // A used-up line keeps giving empty fields, so the caller can ask for four and check
    // afterwards.
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const size_t end = std::min(line.find(' '), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

// For IPv4 this also looks at the twelve unused bytes, so they have to be zero.
bool isAny(const Endpoint& endpoint)
{
    return std::all_of(
        endpoint.address.begin(), endpoint.address.end(), [](unsigned char b) { return b == 0; });
}

bool reaches(const Endpoint& wanted, const Endpoint& listener)
{
    if (wanted.port != listener.port)
        return false;
    if (wanted.v6 == listener.v6 && (wanted.address == listener.address || isAny(listener)))
        return true;
    return !wanted.v6 && listener.v6 && isAny(listener);
}

} // namespace

Endpoint unmapped(Endpoint endpoint)
{
    constexpr unsigned char mapped[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff };
    if (endpoint.v6 && std::memcmp(endpoint.address.data(), mapped, sizeof mapped) == 0) {
        endpoint.v6 = false;
        // The IPv4 bytes move to the front before the rest is cleared, since clearing first would
        // wipe them. Without the clearing, the result would not equal the same address parsed as
        // IPv4.
        std::copy_n(endpoint.address.begin() + 12, 4, endpoint.address.begin());
        std::fill(endpoint.address.begin() + 4, endpoint.address.end(), 0);
    }
    return endpoint;
}

std::optional<ConnectTarget> connectTarget(const std::vector<std::string>& words)
{
    // Inside the body `i` runs from the last word down to 2, so words[i - 1] is never the program,
    // and a "-connect" with nothing after it is passed over.
    for (size_t i = words.size(); i-- > 2;) {
        if (words[i - 1] == "-connect")
            return parseTarget(words[i]);
    }
    return std::nullopt;
}

std::vector<Endpoint> listeningEndpoints(std::string_view table, bool v6)
{
    std::vector<Endpoint> endpoints;
    while (!table.empty()) {
        const size_t end = std::min(table.find('\n'), table.size());
        std::string_view line = table.substr(0, end);
        // Takes the newline along with the line; the bound covers a last line that has none, and
        // each pass shortens the table, so the loop ends.
        table.remove_prefix(std::min(end + 1, table.size()));
        const std::string_view slot = nextField(line);
        const std::string_view local = nextField(line);
        nextField(line); // the remote address
        const std::string_view state = nextField(line);
        // The colon test drops the table's heading, whose first field is no slot number like "0:".
        if (slot.empty() || slot.back() != ':' || state != "0A")
            continue;
        if (const std::optional<Endpoint> endpoint = parseLocalAddress(local, v6))
            endpoints.push_back(*endpoint);
    }
    return endpoints;
}

bool anyListening(const std::vector<Endpoint>& wanted, const std::vector<Endpoint>& listening)
{
    // An empty `wanted` gives false, so a target without endpoints never counts as listening.
    return std::any_of(wanted.begin(), wanted.end(), [&](const Endpoint& w) {
        return std::any_of(
            listening.begin(), listening.end(), [&](const Endpoint& l) { return reaches(w, l); });
    });
}

} // namespace tessark::console
