#include "CompileListener.h"

#include "Pointfile.h"
#include "SocketRead.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tessark::host {

namespace {

constexpr const char* kStatusMeaning[] = { "ok", "no connection", "error" };
// Connections judged at once; past this the oldest is let go, never the newest, which may be
// the compiler.
constexpr std::size_t kMaxPending = 16;
// Once the listener has read all that waited, it lets the compiler's next messages gather this
// long before it looks again: a compiler whose every send wakes its listener spends more time
// in the kernel than on the messages themselves.
constexpr guint kGatherMs = 2;

// Both helpers set the pointer to null, so closing twice does nothing the second time.
void destroySource(GSource*& source)
{
    if (source) {
        g_source_destroy(source);
        g_source_unref(source);
        source = nullptr;
    }
}

void closeSocket(GSocket*& socket)
{
    if (socket) {
        g_socket_close(socket, nullptr);
        g_object_unref(socket);
        socket = nullptr;
    }
}

// The caller owns the returned reference and gives it up through destroySource(); the main context
// holds its own while the source is attached.
GSource* watch(GSocket* socket, GIOCondition condition, GSocketSourceFunc callback, gpointer data)
{
    GSource* source = g_socket_create_source(socket, condition, nullptr);
    g_source_set_callback(source, G_SOURCE_FUNC(callback), data, nullptr);
    g_source_attach(source, nullptr);
    return source;
}

} // namespace

CompileListener::CompileListener(ListenOptions options, Report report, ListenConsole& console)
    : m_options(options)
    , m_report(std::move(report))
    , m_console(console)
{
}

CompileListener::~CompileListener()
{
    closeAll();
}

std::string CompileListener::stageName() const
{
    return "stage " + std::to_string(m_stages);
}

void CompileListener::say(int level, const std::string& text)
{
    m_console.note(level, text);
}

void CompileListener::start()
{
    if (m_active) {
        say(1, "already listening on 127.0.0.1:" + std::to_string(m_port));
        return;
    }
    m_active = true;
    m_stages = 0;
    m_error = false;
    m_noMoreStages = false;
    m_port = m_options.port;

    GError* error = nullptr;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, m_options.port);
    g_object_unref(loopback);
    m_listener = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
    // Address reuse: the connections of the last build may still linger on the port.
    bool listening = m_listener && g_socket_bind(m_listener, address, TRUE, &error)
        && g_socket_listen(m_listener, &error);
    g_object_unref(address);
    if (listening) {
        GSocketAddress* local = g_socket_get_local_address(m_listener, &error);
        if (local) {
            m_port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
            g_object_unref(local);
        }
        listening = local != nullptr;
    }
    if (!listening) {
        say(3, "cannot listen on 127.0.0.1:" + std::to_string(m_port) + ": " + error->message);
        g_error_free(error);
        closeSocket(m_listener);
        // Reported from the main loop, not from inside the entry that asked.
        m_timer = g_idle_add(onTimeout, this);
        return;
    }
    g_socket_set_blocking(m_listener, FALSE);
    m_listenerSource = watch(m_listener, G_IO_IN, onIncoming, this);
    say(1, "listening on 127.0.0.1:" + std::to_string(m_port));
    restartTimer(m_options.timeoutMs);
}

void CompileListener::stop()
{
    if (!m_active)
        return;
    closeAll();
    say(1, "stopped");
}

gboolean CompileListener::onIncoming(GSocket*, GIOCondition, gpointer data)
{
    static_cast<CompileListener*>(data)->acceptWaiting();
    return G_SOURCE_CONTINUE;
}

void CompileListener::acceptWaiting()
{
    while (GSocket* client = g_socket_accept(m_listener, nullptr, nullptr))
        accept(client);
}

void CompileListener::accept(GSocket* client)
{
    g_socket_set_blocking(client, FALSE);
    if (m_pending.size() >= kMaxPending) {
        say(2, "closed a connection: too many open at once");
        m_pending.erase(m_pending.begin());
    }
    // The connection answers later through judged(), which also takes it out of the list.
    m_pending.push_back(std::make_unique<PendingConnection>(
        client, [this](PendingConnection& connection, PendingConnection::Verdict verdict) {
            judged(connection, verdict);
        }));
}

void CompileListener::judged(PendingConnection& connection, PendingConnection::Verdict verdict)
{
    using Verdict = PendingConnection::Verdict;
    if (verdict == Verdict::Hold)
        hold(connection);
    else if (verdict == Verdict::Stream && (!m_client || stageEndedByNow()))
        becomeStage(connection);
    else if (verdict == Verdict::Stream)
        say(2, "refused a connection while " + stageName() + " is connected");
    else if (verdict == Verdict::Silent)
        say(2,
            "closed a connection that sent nothing for " + std::to_string(PendingConnection::kGraceMs / 1000)
                + " s");
    else
        say(2, "closed a connection that sent no compiler stream: " + connection.why());
    std::erase_if(m_pending, [&](const auto& pending) { return pending.get() == &connection; });
    if (m_waitOver && !m_client && m_holds.empty() && m_pending.empty())
        endBuild();
}

void CompileListener::hold(PendingConnection& connection)
{
    if (m_timer) {
        g_source_remove(m_timer);
        m_timer = 0;
    }
    m_waitOver = false;
    m_holds.push_back(std::make_unique<ConsoleHold>(connection.takeSocket(), connection.afterGreeting(),
        [this](ConsoleHold& hold, bool noMoreStages) { released(hold, noMoreStages); }));
}

void CompileListener::released(ConsoleHold& hold, bool noMoreStages)
{
    const bool stoppedByUser = hold.stoppedByUser();
    std::erase_if(m_holds, [&](const auto& held) { return held.get() == &hold; });
    if (stoppedByUser) {
        // Not a build that went well: the editor gets the error's status.
        say(2, "the build was stopped by the user");
        m_error = true;
    }
    if (noMoreStages)
        m_noMoreStages = true;
    else
        say(2, "the build's console ended before its last stage");
    if (!m_client)
        betweenStages();
}

void CompileListener::betweenStages()
{
    if (!m_holds.empty())
        return;
    if (!m_noMoreStages) {
        restartTimer(m_options.timeoutMs);
        return;
    }
    // The last stage's compiler has ended, so its connection is made: take it before ending.
    acceptWaiting();
    if (m_pending.empty())
        endBuild();
    else
        m_waitOver = true;
}

void CompileListener::becomeStage(PendingConnection& connection)
{
    if (m_timer) {
        g_source_remove(m_timer);
        m_timer = 0;
    }
    m_waitOver = false;
    ++m_stages;
    m_compiledMap.reset();
    m_client = connection.takeSocket();
    m_parser = connection.takeParser();
    watchStage();
    say(1, stageName() + " connected");
    handle(connection.takeEvents());
    if (m_parser->failed())
        endStage();
}

void CompileListener::watchStage()
{
    m_clientSource = watch(m_client, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), onReadable, this);
}

gboolean CompileListener::onReadable(GSocket*, GIOCondition, gpointer data)
{
    // One read a turn, so that the editor's other work goes on during a long stream.
    auto* self = static_cast<CompileListener*>(data);
    switch (self->readStage()) {
    case StageRead::Ended:
        return G_SOURCE_REMOVE;
    case StageRead::CaughtUp:
        destroySource(self->m_clientSource);
        self->m_gatherTimer = g_timeout_add(kGatherMs, onGathered, self);
        return G_SOURCE_REMOVE;
    default:
        return G_SOURCE_CONTINUE;
    }
}

gboolean CompileListener::onGathered(gpointer data)
{
    auto* self = static_cast<CompileListener*>(data);
    self->m_gatherTimer = 0;
    self->watchStage();
    return G_SOURCE_REMOVE;
}

CompileListener::StageRead CompileListener::readStage()
{
    // A large read, so that a heavy stream is taken in few turns and parsed in large pieces.
    const SocketRead read = readSome(m_client, m_readBuffer);
    if (read.nothingYet)
        return StageRead::Waiting;
    if (read.error) {
        // A reset may have taken messages with it: the build cannot count as whole.
        say(3, stageName() + ": " + *read.error);
        m_error = true;
    }
    if (!read.bytes.empty()) {
        handle(m_parser->feed(read.bytes));
        if (!m_parser->failed())
            return g_socket_get_available_bytes(m_client) > 0 ? StageRead::More : StageRead::CaughtUp;
    } else {
        handle(m_parser->finish());
    }
    endStage();
    return StageRead::Ended;
}

bool CompileListener::stageEndedByNow()
{
    // The next stage's compiler starts once the last one has ended, so its stream may be judged
    // while the last one's end still waits in its socket behind what it sent last.
    StageRead read = StageRead::More;
    while (m_client && (read == StageRead::More || read == StageRead::CaughtUp))
        read = readStage();
    return !m_client;
}

// Events are handled in stream order, which matters: the message naming the map has to be seen
// before the polyline that needs it.
void CompileListener::handle(const std::vector<FeedbackEvent>& events)
{
    for (const FeedbackEvent& event : events) {
        switch (event.kind) {
        case FeedbackEvent::Kind::Message:
            if (std::optional<std::string> map = compiledMap(event.text))
                m_compiledMap = std::move(map);
            m_console.compilerLine(event.level, event.text);
            // Once set, the error stays for the whole build, even if later stages go well; start()
            // clears it.
            m_error = m_error || event.level == 3;
            break;
        case FeedbackEvent::Kind::Polyline:
            m_console.leakPath(event.points.size());
            writePointfile(event.points);
            break;
        case FeedbackEvent::Kind::Error:
            say(3, stageName() + ": bad stream: " + event.text);
            m_error = true;
            break;
        }
    }
}

void CompileListener::writePointfile(const std::vector<FeedbackPoint>& points)
{
    if (!m_compiledMap) {
        say(2, "no pointfile: the compiler named no map");
        return;
    }
    const std::string path = pointfilePath(*m_compiledMap);
    const std::string text = pointfileText(points);
    GError* error = nullptr;
    // GLib writes a temporary file and renames it, so a reader does not meet a half-written
    // pointfile.
    if (g_file_set_contents(path.c_str(), text.data(), gssize(text.size()), &error)) {
        m_console.pointfileWritten(path, *m_compiledMap);
    } else {
        say(2, "cannot write the pointfile: " + std::string(error->message));
        g_error_free(error);
    }
}

void CompileListener::endStage()
{
    closeStage();
    say(1, stageName() + " closed");
    betweenStages();
}

void CompileListener::closeStage()
{
    destroySource(m_clientSource);
    if (m_gatherTimer) {
        g_source_remove(m_gatherTimer);
        m_gatherTimer = 0;
    }
    closeSocket(m_client);
    if (m_parser) {
        m_parser.reset();
#ifdef __GLIBC__
        // The editor runs for hours: what a long stage took goes back to the system.
        malloc_trim(0);
#endif
    }
}

void CompileListener::closeAll()
{
    if (m_timer) {
        g_source_remove(m_timer);
        m_timer = 0;
    }
    closeStage();
    m_pending.clear();
    m_holds.clear();
    m_waitOver = false;
    destroySource(m_listenerSource);
    closeSocket(m_listener);
    m_active = false;
}

void CompileListener::restartTimer(guint ms)
{
    if (m_timer)
        g_source_remove(m_timer);
    m_timer = g_timeout_add(ms, onTimeout, this);
}

gboolean CompileListener::onTimeout(gpointer data)
{
    auto* self = static_cast<CompileListener*>(data);
    // Cleared first, because returning G_SOURCE_REMOVE already ends this source, and because the
    // report in endBuild() may start a new build whose timer id must not be overwritten.
    self->m_timer = 0;
    // A connection made in time may be the compiler, or a console holding the build: the build
    // ends once it is judged.
    if (self->m_pending.empty())
        self->endBuild();
    else
        self->m_waitOver = true;
    return G_SOURCE_REMOVE;
}

void CompileListener::endBuild()
{
    // No stage at all gives 1. With three stages of which the second sent a level 3 message, the
    // result is 2.
    const int status = m_stages == 0 ? kNoConnection : m_error ? kError : kOk;
    // Closed before the report: the editor's answer may start the next build at once.
    closeAll();
    say(1, "build over, status " + std::to_string(status) + " (" + kStatusMeaning[status] + ")");
    m_report(status);
}

} // namespace tessark::host
