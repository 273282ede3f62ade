#include "platform/BuildChannel.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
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
    m_server = new QLocalServer(this);
    // The folder is the user's alone already; the socket is too.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_folder.filePath(QStringLiteral("events"))))
        return;
    m_path = m_server->fullServerName();
    connect(m_server, &QLocalServer::newConnection, this, &BuildChannel::accept);
}

BuildChannel::~BuildChannel()
{
    if (m_server)
        m_server->close();
}

bool BuildChannel::connected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

void BuildChannel::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A later build replaces the one heard: its console goes on alone.
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->abort();
            m_socket->deleteLater();
        }
        m_socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, &BuildChannel::read);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (socket != m_socket)
                return;
            read();
            m_socket = nullptr;
            socket->deleteLater();
            emit ended();
        });
        emit began();
        read();
    }
}

void BuildChannel::read()
{
    QLocalSocket* socket = m_socket;
    while (socket && socket == m_socket && socket->canReadLine()) {
        QByteArray line = socket->readLine(kLineLimit + 1);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        line.chop(1);
        emit lineReceived(line);
    }
    if (socket && socket == m_socket && socket->bytesAvailable() > kLineLimit)
        socket->abort();
}

void BuildChannel::programEnds()
{
    if (m_server)
        m_server->close();
    m_folder.remove();
    m_path.clear();
}

void BuildChannel::stop()
{
    if (connected()) {
        m_socket->write("stop\n");
        m_socket->flush();
    }
}

} // namespace tessark::platform
