/*
 * Turns build events into tab-separated text lines on a Unix stream socket and looks for a stop
 * word coming back. Each event handler formats one message and hands it to send(), which drops the
 * connection on the first error; from then on m_fd is -1 and further messages vanish without a
 * trace. The handlers also remember the running label, the first failure, the last map and the
 * start time, because the closing result line is made from them. That result goes out once, at the
 * game's start or the build's end, whichever comes first.
 */
#include "VantrelLink.h"

#include "LineStage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tessark::console {

namespace {

// The line end belongs to the match, so a "stop" whose line end has not arrived yet does not
// count.
constexpr std::string_view kStop = "stop\n";

// A field cannot carry the separators: a tab or line end in a phase becomes a blank.
std::string field(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

// These words are what goes over the socket, so renaming one changes what the listener has to
// understand.
std::string_view stageWord(Stage stage)
{
    switch (stage) {
    case Stage::Bsp:
        return "bsp";
    case Stage::Vis:
        return "vis";
    case Stage::Light:
        return "light";
    case Stage::Vlight:
        return "vlight";
    case Stage::BotFile:
        return "botfile";
    case Stage::Game:
        return "game";
    case Stage::Other:
        break;
    }
    return "other";
}

} // namespace

VantrelLink::VantrelLink(const std::string& path, const WarningTally& warnings)
    : m_warnings(warnings)
{
    sockaddr_un address {};
    // sun_path must also hold a terminating zero, which the zeroed address supplies: with room for
    // 108 bytes, a path of 107 still fits.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    ucred peer {};
    socklen_t size = sizeof peer;
    // Only a Vantrel of this user hears the build and may stop it.
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
        close();
        return;
    }
    // Set after connect(), which may therefore block; from here a full queue makes send() fail
    // with EAGAIN instead of holding up the build.
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

VantrelLink::~VantrelLink()
{
    close();
}

// May be called repeatedly: the -1 left behind keeps a descriptor number that was since reused
// from being closed by mistake.
void VantrelLink::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void VantrelLink::send(std::string message)
{
    if (m_fd < 0)
        return;
    message += '\n';
    size_t sent = 0;
    // A stream socket may take part of a message: if 12 of 30 bytes went, the next round offers
    // the 18 from offset 12.
    while (sent < message.size()) {
        // MSG_NOSIGNAL: a Vantrel that went must not end the build with SIGPIPE.
        const ssize_t n = ::send(m_fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Gone, or so slow to read that it fills its queue: the build does not wait for it.
        close();
        return;
    }
}

// Drains the socket until it has nothing more, finds the stop word or sees the other side gone. A
// stop once seen stays: later calls return true without reading.
bool VantrelLink::stopAsked()
{
    // Once the game runs the build is over: the game is the player's and stays.
    if (m_resultSent && !m_stopAsked)
        return false;
    while (m_fd >= 0 && !m_stopAsked) {
        char buffer[64];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Zero bytes means the other side closed. That is not a stop, so the build goes on alone.
        if (n <= 0) {
            close();
            break;
        }
        // The word may arrive in pieces, so the last 5 bytes are kept between reads. From
        // "hello\nst" the tail "lo\nst" stays, and a following "op\n" completes the stop.
        m_received.append(buffer, size_t(n));
        if (m_received.find(kStop) != std::string::npos)
            m_stopAsked = true;
        else if (m_received.size() > kStop.size())
            m_received.erase(0, m_received.size() - kStop.size());
    }
    return m_stopAsked;
}

void VantrelLink::lineBegan(const LineStart& line)
{
    if (!m_began) {
        m_began = true;
        m_start = std::chrono::steady_clock::now();
    }
    // Only stages that work on a map set the name, so a later game or bot file line leaves the
    // result naming the map last compiled.
    if (line.stage != Stage::Game && line.stage != Stage::Other && line.stage != Stage::BotFile
        && !line.map.empty())
        m_map = bspOf(line);
    // lineEnded() takes the label of a failed line from here.
    m_running = line.label;
    send("line\t" + std::to_string(line.number) + "\t" + std::string(stageWord(line.stage)) + "\t"
        + field(line.label) + "\t" + field(line.map));
    // The game is the player's, not the build's: the build is over for Vantrel when it starts.
    if (line.stage == Stage::Game)
        sendResult(false);
}

void VantrelLink::phaseBegan(std::string_view phase)
{
    send("phase\t" + field(phase));
}

void VantrelLink::percentChanged(int percent)
{
    send("percent\t" + std::to_string(percent));
}

void VantrelLink::lineEnded(const LineEnd& line)
{
    // An empty m_failed means no failure so far; later failures do not replace the first.
    if (line.status == LineStatus::Failed && m_failed.empty())
        m_failed = m_running;
    send("end\t" + std::to_string(line.number) + "\t" + (line.status == LineStatus::Done ? "done" : "failed")
        + "\t" + std::to_string(line.exitStatus) + "\t" + std::to_string(line.elapsed.count()));
}

void VantrelLink::buildEnded(const BuildResult& result)
{
    sendResult(result.stopped);
}

// A stop asked for over the socket outranks a failure, and a failure outranks "ok". The warnings
// are summed at this moment, so compiler output counted later is not in the message.
void VantrelLink::sendResult(bool failedStop)
{
    if (m_resultSent)
        return;
    m_resultSent = true;
    long warnings = 0;
    for (const WarningGroup& group : m_warnings.groups())
        warnings += long(group.count);
    const char* how = m_stopAsked ? "stopped" : (!m_failed.empty() || failedStop) ? "failed" : "ok";
    // Without a first line m_start was never set, so the time is given as 0.
    const long ms = m_began ? long(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - m_start)
                                       .count())
                            : 0;
    send(std::string("result\t") + how + "\t" + std::to_string(ms) + "\t" + std::to_string(warnings) + "\t"
        + (m_warnings.leaked() ? "leak" : "-") + "\t" + field(m_failed) + "\t" + field(m_map));
}

} // namespace tessark::console
