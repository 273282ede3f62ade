#include "platform/TerminalWatch.h"

#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

extern char** environ;

namespace tessark::platform {

namespace {

constexpr qint64 kTailBytes = 4096;
constexpr int kLastLines = 5;
constexpr int kLineLength = 200;

const QString kOutputName = QStringLiteral("output");
const QString kMarkerName = QStringLiteral("begun");

QStringList lastLinesOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the tail is read: a file of 10000 bytes is entered at byte 5904.
    const bool cut = f.size() > kTailBytes;
    if (cut)
        f.seek(f.size() - kTailBytes);
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (!text.isEmpty())
            lines << (text.size() > kLineLength ? text.left(kLineLength) + QStringLiteral("…") : text);
    }
    if (cut && !lines.isEmpty())
        lines.removeFirst(); // begins inside a line
    // Of 8 lines, those from index 3 on are returned; with 3 lines the start is held at 0.
    return lines.mid(std::max<qsizetype>(0, lines.size() - kLastLines));
}

QString statusOf(const siginfo_t& info)
{
    // si_status is an exit code only for CLD_EXITED; for a killed child it is the signal's number.
    if (info.si_code == CLD_EXITED)
        return QStringLiteral("exit status %1").arg(info.si_status);
    return QStringLiteral("signal %1 (%2)")
        .arg(info.si_status)
        .arg(QString::fromLocal8Bit(strsignal(info.si_status)));
}

// Lives on the application rather than on the launcher, so that a terminal whose launcher is
// gone is still reaped. Never ends the terminal.
class TerminalWatcher : public QObject {
public:
    TerminalWatcher(pid_t pid, std::unique_ptr<PrivateFolder> folder, TerminalRuns runs,
        EarlyEndReport report, TerminalWatchTimes times);
    ~TerminalWatcher() override;

    // True when this call reaped the terminal.
    bool reapIfEnded();
    // Nothing more to tell: the folder goes; the terminal is still reaped when it ends.
    void stopWatching();
    // The same, and the watcher goes once the terminal was reaped.
    void done()
    {
        stopWatching();
        if (m_reaped)
            deleteLater();
    }
    bool watching() const { return bool(m_report); }

    // Holds each watcher from its constructor to its destructor. It does not own them: their
    // parent is the application object.
    static std::vector<TerminalWatcher*>& live()
    {
        static std::vector<TerminalWatcher*> watchers;
        return watchers;
    }

private:
    bool begun() const { return m_folder && QFile::exists(m_folder->filePath(kMarkerName)); }
    void ended(const siginfo_t& info);
    void tell(EarlyEnd::Kind kind);

    pid_t m_pid;
    std::unique_ptr<PrivateFolder> m_folder; // null once nothing more is told
    TerminalRuns m_runs;
    EarlyEndReport m_report;
    TerminalWatchTimes m_times;
    bool m_reaped = false;
    QString m_status; // how the terminal ended; empty while it runs
    int m_pidfd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_poll = nullptr;
    QTimer* m_beginPoll = nullptr;
};

TerminalWatcher::TerminalWatcher(pid_t pid, std::unique_ptr<PrivateFolder> folder, TerminalRuns runs,
    EarlyEndReport report, TerminalWatchTimes times)
    : QObject(QCoreApplication::instance())
    , m_pid(pid)
    , m_folder(std::move(folder))
    , m_runs(runs)
    , m_report(std::move(report))
    , m_times(times)
{
    live().push_back(this);
    if (m_runs == TerminalRuns::Console) {
        QTimer::singleShot(m_times.begin, this, [this] {
            if (!begun())
                tell(EarlyEnd::Kind::NotBegun);
            done();
        });
        // The console's marker is a file: look now and then until it is there.
        m_beginPoll = new QTimer(this);
        connect(m_beginPoll, &QTimer::timeout, this, [this] {
            if (begun())
                done();
        });
        m_beginPoll->start(100);
    } else {
        QTimer::singleShot(m_times.window, this, [this] { done(); });
    }
#ifdef SYS_pidfd_open
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    const auto check = [this] {
        if (reapIfEnded() && !watching())
            deleteLater();
    };
    if (m_pidfd >= 0) {
        m_notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, check);
    } else {
        // Kernels before 5.3: look now and then.
        m_poll = new QTimer(this);
        connect(m_poll, &QTimer::timeout, this, check);
        m_poll->start(100);
    }
}

TerminalWatcher::~TerminalWatcher()
{
    stopWatching(); // nothing is reported once the application is ending
    reapIfEnded();
    if (m_pidfd >= 0)
        close(m_pidfd);
    std::erase(live(), this);
}

bool TerminalWatcher::reapIfEnded()
{
    if (m_reaped)
        return false;
    siginfo_t info {};
    if (waitid(P_PID, m_pid, &info, WEXITED | WNOHANG) != 0) {
        if (errno == EINTR)
            return false;
        info = {}; // not ours to reap any more: nothing to tell
    } else if (info.si_pid == 0) {
        return false;
    }
    m_reaped = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_poll)
        m_poll->stop();
    ended(info);
    return true;
}

void TerminalWatcher::ended(const siginfo_t& info)
{
    if (info.si_pid == 0 || !watching() || begun()) {
        stopWatching();
        return;
    }
    m_status = statusOf(info);
    const bool failed = !(info.si_code == CLD_EXITED && info.si_status == 0);
    if (m_runs == TerminalRuns::Other) {
        if (failed)
            tell(EarlyEnd::Kind::Ended);
        stopWatching();
        return;
    }
    // One that ended well may have handed the command to a server of its own: the console may
    // begin until the time is over. One that failed may have left a child that starts it.
    if (failed) {
        QTimer::singleShot(m_times.settle, this, [this] {
            if (!begun())
                tell(EarlyEnd::Kind::Ended);
            done();
        });
    }
}

void TerminalWatcher::tell(EarlyEnd::Kind kind)
{
    if (!m_report)
        return;
    const EarlyEnd end { kind, m_status,
        m_folder ? lastLinesOf(m_folder->filePath(kOutputName)) : QStringList(), m_times.begin };
    // From the event loop: the report may show a message box, and this may run inside a start.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [report = std::exchange(m_report, {}), end] { report(end); },
        Qt::QueuedConnection);
}

void TerminalWatcher::stopWatching()
{
    m_report = {};
    m_folder.reset();
    if (m_beginPoll)
        m_beginPoll->stop();
}

Result<pid_t> spawn(const Command& command, const QString& dir, const QString& folder)
{
    const QByteArray program = QFile::encodeName(command.program);
    std::vector<QByteArray> arguments { program };
    for (const QString& argument : command.arguments)
        arguments.push_back(argument.toLocal8Bit());
    // These pointers lead into `arguments`, which has to stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    QByteArray marker = QByteArray(kConsoleBegunVariable) + '=' + QFile::encodeName(folder) + '/'
        + QFile::encodeName(kMarkerName);
    // The length takes in the "=", so a variable whose name merely begins the same is kept. An
    // inherited marker is left out, as the child would otherwise see two entries of that name.
    const size_t nameLength = std::strlen(kConsoleBegunVariable) + 1;
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, marker.constData(), nameLength) != 0)
            envp.push_back(*entry);
    }
    envp.push_back(marker.data());
    envp.push_back(nullptr);

    const QByteArray output = QFile::encodeName(folder) + '/' + QFile::encodeName(kOutputName);
    const QByteArray workingDir = QFile::encodeName(dir);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added: standard output must already be the file when
    // standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.constData());

    // Its own session: closing the terminal Vantrel was started from must not hang it up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : { SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD })
        sigaddset(&defaults, signal);
    // Blocked and ignored signals are passed on through exec, so the mask is emptied and these six
    // are put back to their defaults.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report it through errno.
    if (error != 0)
        return Failed { QString::fromLocal8Bit(std::strerror(error)) };
    return pid;
}

} // namespace

Status startWatchedTerminal(const Command& command, const QString& dir, TerminalRuns runs,
    EarlyEndReport report, TerminalWatchTimes times)
{
    // Terminals that ended since the last start are reaped here too, so that many starts between
    // two turns of the event loop leave no pile of ended children.
    for (TerminalWatcher* watcher : std::vector(TerminalWatcher::live())) {
        if (watcher->reapIfEnded() && !watcher->watching())
            delete watcher;
    }
    auto folder = std::make_unique<PrivateFolder>(QStringLiteral("vantrel-terminal"));
    if (folder->path().isEmpty())
        return Failed { folder->error() };
    const Result<pid_t> pid = spawn(command, dir, folder->path());
    if (!pid.ok())
        return Failed { pid.message() };
    new TerminalWatcher(pid.value(), std::move(folder), runs, std::move(report), times);
    return {};
}

void endTerminalWatches()
{
    for (TerminalWatcher* watcher : std::vector(TerminalWatcher::live()))
        watcher->done();
}

bool terminalWatchesPending()
{
    return std::ranges::any_of(TerminalWatcher::live(), &TerminalWatcher::watching);
}

} // namespace tessark::platform
