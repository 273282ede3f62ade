#pragma once

#include "ConsoleHold.h"
#include "FeedbackParser.h"
#include "PendingConnection.h"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessark::host {

// Where the listener's lines go: each editor shows them its own way.
class ListenConsole {
public:
    virtual ~ListenConsole() = default;
    // One line of the compiler's output, without its end; level as the stream gives it
    // (0 verbose, 1 normal, 2 warning, 3 error).
    virtual void compilerLine(int level, const std::string& text) = 0;
    // The compiler sent a leak's path of `points` points; the pointfile is written next.
    virtual void leakPath(std::size_t points) = 0;
    // The leak's pointfile, written beside the map the compiler compiled.
    virtual void pointfileWritten(const std::string& pointfile, const std::string& map) = 0;
    // The listener's own report, level 1 (news), 2 (something was refused) or 3 (it failed).
    virtual void note(int level, const std::string& text) = 0;
};

struct ListenOptions {
    guint16 port = 39000; // 0: any free port (the console line tells which)
    guint timeoutMs = 5000; // for the first stage after the start, and for each next one
};

// The editor's end of the compiler's feedback link: a TCP listener on 127.0.0.1 that takes one
// connection per compile stage in turn, shows what each stage sends in the console and, when
// no further stage comes, reports the build's status: 0 ok, 1 nothing connected, 2 an error
// message or a broken stream. A leak's pointfile goes beside the map the stage named: the
// compiler may build another map than the one open in the editor. While the build's console holds
// the build open (HoldProtocol.h), between its stages and during its pauses, the wait for a next
// stage does not run; once it says that no more stages follow, the build ends as soon as no stage
// is connected. Runs on the default GLib main context, never blocking.
class CompileListener {
public:
    enum Status { kOk = 0, kNoConnection = 1, kError = 2 };
    using Report = std::function<void(int status)>;

    // `report` receives the status at the end of a build. `console` must outlive the listener.
    CompileListener(ListenOptions options, Report report, ListenConsole& console);
    ~CompileListener();
    CompileListener(const CompileListener&) = delete;
    CompileListener& operator=(const CompileListener&) = delete;

    // "start listening": a new build, unless one is being listened to already.
    void start();
    // "stop listening": closes the listener and any connection, reporting nothing.
    void stop();

private:
    static gboolean onIncoming(GSocket* socket, GIOCondition condition, gpointer self);
    static gboolean onReadable(GSocket* socket, GIOCondition condition, gpointer self);
    static gboolean onGathered(gpointer self);
    void watchStage();
    // One read of the connected stage's stream: CaughtUp when it took all that waited.
    enum class StageRead { Waiting, More, CaughtUp, Ended };
    StageRead readStage();
    // Reads what the connected stage sent until nothing waits: whether it has ended.
    bool stageEndedByNow();
    static gboolean onTimeout(gpointer self);

    void accept(GSocket* client);
    void judged(PendingConnection& connection, PendingConnection::Verdict verdict);
    void becomeStage(PendingConnection& connection);
    void hold(PendingConnection& connection);
    void released(ConsoleHold& hold, bool noMoreStages);
    void acceptWaiting();
    // Nothing is connected: the build waits for its next stage, or ends when none follows.
    void betweenStages();
    void endBuild();
    void handle(const std::vector<FeedbackEvent>& events);
    void writePointfile(const std::vector<FeedbackPoint>& points);
    void endStage();
    void closeStage();
    void closeAll();
    void restartTimer(guint ms);
    std::string stageName() const;
    void say(int level, const std::string& text);

    ListenOptions m_options;
    Report m_report;
    ListenConsole& m_console;

    bool m_active = false;
    std::optional<std::string> m_compiledMap; // as the connected stage named it
    guint16 m_port = 0;
    GSocket* m_listener = nullptr;
    GSource* m_listenerSource = nullptr;
    guint m_timer = 0;
    int m_stages = 0;
    bool m_error = false;
    // The wait for the next stage is over, but a connection is still being judged.
    bool m_waitOver = false;
    std::vector<std::unique_ptr<PendingConnection>> m_pending;
    std::vector<std::unique_ptr<ConsoleHold>> m_holds;
    bool m_noMoreStages = false; // a console said so

    GSocket* m_client = nullptr;
    GSource* m_clientSource = nullptr; // none while the stage's next messages gather
    guint m_gatherTimer = 0;
    std::unique_ptr<FeedbackParser> m_parser;
    std::vector<char> m_readBuffer = std::vector<char>(256 * 1024);
};

} // namespace tessark::host
