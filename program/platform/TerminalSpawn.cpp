/*
 * Starts terminals on a single worker thread and hands each outcome back through the event loop.
 * The caller's side copies command and environment into a request; the worker makes the private
 * folder, spawns the process and posts the result to the pool object, whose thread then runs the
 * callback. The pool pointer is shared without a lock, so both public functions belong on the
 * application's thread.
 */
#include "platform/TerminalSpawn.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tessark::platform {

namespace {

// What posix_spawn needs, copied on the caller's thread: the environment may change there.
struct SpawnRequest {
    QByteArray program;
    std::vector<QByteArray> arguments;
    QByteArray markerName; // "NAME="
    std::vector<QByteArray> environment;
    QByteArray workingDir;
};

// The request is not const because argv and envp hold plain char pointers into its byte arrays.
// Those arrays, and the marker below, must stay alive and unresized until posix_spawn has
// returned.
Result<pid_t> spawnNow(SpawnRequest& request, const PrivateFolder& folder)
{
    std::vector<char*> argv;
    for (QByteArray& argument : request.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QByteArray marker = request.markerName + QFile::encodeName(folder.filePath(kConsoleMarkerName));
    std::vector<char*> envp;
    for (QByteArray& entry : request.environment)
        envp.push_back(entry.data());
    envp.push_back(marker.data());
    envp.push_back(nullptr);

    const QByteArray output = QFile::encodeName(folder.filePath(kTerminalOutputName));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order added: standard error is duplicated from
    // standard output, so the output file has to be opened first.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, request.workingDir.constData());

    // Its own session: closing the terminal Vantrel was started from must not hang it up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Blocked and ignored signals are inherited across exec, so the terminal gets an empty mask
    // and the default actions whatever the caller has set.
    for (int signal : { SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the default set count only when their flags are given here.
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error
        = posix_spawn(&pid, request.program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself rather than setting errno.
    if (error != 0)
        return Failed { QString::fromLocal8Bit(std::strerror(error)) };
    return pid;
}

// One thread, so that terminals start in the order they were asked for; owned by the
// application, whose end waits for the starts still queued.
QThreadPool& spawner()
{
    // Becomes null when the application deletes the pool, so a later call makes a new one instead
    // of using a dead pointer.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

} // namespace

void spawnInBackground(
    const Command& command, const QString& dir, const char* markerVariable, SpawnDone started)
{
    auto request = std::make_shared<SpawnRequest>();
    request->program = QFile::encodeName(command.program);
    request->arguments.push_back(request->program);
    for (const QString& argument : command.arguments)
        request->arguments.push_back(argument.toLocal8Bit());
    request->markerName = QByteArray(markerVariable) + '=';
    for (char** entry = environ; *entry; ++entry) {
        // The name is compared with its "=", so for FOO the entry FOO=1 is dropped while FOOBAR=1
        // is kept. Without this the child could find an inherited marker ahead of the new one.
        if (!QByteArrayView(*entry).startsWith(request->markerName))
            request->environment.emplace_back(*entry);
    }
    request->workingDir = QFile::encodeName(dir);

    QThreadPool& pool = spawner();
    pool.start([request, started = std::move(started), pool = &pool] {
        auto terminal = std::make_shared<SpawnedTerminal>();
        terminal->folder = std::make_unique<PrivateFolder>(QStringLiteral("vantrel-terminal"));
        // Begins as the folder's failure and is replaced once there is a folder to spawn in.
        Result<std::shared_ptr<SpawnedTerminal>> outcome = Failed { terminal->folder->error() };
        if (!terminal->folder->path().isEmpty()) {
            const Result<pid_t> pid = spawnNow(*request, *terminal->folder);
            if (pid.ok()) {
                terminal->pid = pid.value();
                // The folder lives as long as a copy of this pointer does, so the receiver must
                // keep one while the terminal's output or marker matters. After a failed spawn
                // nobody holds it, and the folder goes.
                outcome = terminal;
            } else {
                outcome = Failed { pid.message() };
            }
        }
        QMetaObject::invokeMethod(
            pool, [started, outcome] { started(outcome); }, Qt::QueuedConnection);
    });
}

// The order matters: each task posts its callback before it ends, so once the pool is idle every
// outcome is queued and can be delivered at once. A start requested by one of these callbacks is
// not waited for.
void finishBackgroundSpawns()
{
    QThreadPool& pool = spawner();
    pool.waitForDone();
    QCoreApplication::sendPostedEvents(&pool, QEvent::MetaCall);
}

} // namespace tessark::platform
