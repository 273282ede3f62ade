#include "platform/BuildChannel.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tessark::platform {

bool peerIsThisUser(qintptr fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

BuildChannel::BuildChannel(QObject* parent)
    : QObject(parent)
    , m_folder(QStringLiteral("vantrel-build"))
{
    if (m_folder.path().isEmpty())
        return;
    const QString path = m_folder.filePath(QStringLiteral("events"));
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    if (size_t(name.size()) >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    m_server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_server < 0)
        return;
    // The folder is the user's alone already; the socket is too.
    if (bind(m_server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || listen(m_server, 16) != 0) {
        closeServer();
        return;
    }
    m_path = path;
    m_serverNotifier = std::make_unique<QSocketNotifier>(m_server, QSocketNotifier::Read);
    connect(m_serverNotifier.get(), &QSocketNotifier::activated, this, &BuildChannel::accept);
}

BuildChannel::~BuildChannel()
{
    m_clientNotifier.reset();
    if (m_client >= 0)
        close(m_client);
    closeServer();
}

void BuildChannel::closeServer()
{
    m_serverNotifier.reset();
    if (m_server >= 0)
        close(m_server);
    m_server = -1;
}

void BuildChannel::accept()
{
    for (;;) {
        const int fd = accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!peerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        // A later build replaces the one heard: its console goes on alone.
        if (m_client >= 0)
            drop(false);
        m_client = fd;
        // Not deleted under its own signal: drop() disables it and lets it go later.
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        m_clientNotifier.reset(notifier);
        connect(notifier, &QSocketNotifier::activated, this, &BuildChannel::read);
        emit began();
        if (m_client == fd)
            read();
    }
}

void BuildChannel::read()
{
    const int fd = m_client;
    char buffer[16384];
    // A console that keeps writing does not hold the event loop: the notifier fires again.
    for (int reads = 0; reads < 64 && fd >= 0 && m_client == fd; ++reads) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // The console closed its end (its last line without an end is not one).
            drop(true);
            return;
        }
        m_pending.append(buffer, n);
        qsizetype start = 0;
        for (qsizetype end; m_client == fd && (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1) {
            if (end - start > kLineLimit) {
                drop(true);
                return;
            }
            emit lineReceived(m_pending.mid(start, end - start));
        }
        if (m_client != fd)
            return;
        m_pending.remove(0, start);
        if (m_pending.size() > kLineLimit) {
            drop(true);
            return;
        }
    }
}

void BuildChannel::drop(bool tell)
{
    if (m_client < 0)
        return;
    if (QSocketNotifier* notifier = m_clientNotifier.release()) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    close(m_client);
    m_client = -1;
    m_pending.clear();
    if (tell)
        emit ended();
}

void BuildChannel::programEnds()
{
    closeServer();
    m_folder.remove();
    m_path.clear();
}

void BuildChannel::stop()
{
    // A console too slow to read a few bytes is not waited for.
    if (m_client >= 0)
        send(m_client, "stop\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace tessark::platform
