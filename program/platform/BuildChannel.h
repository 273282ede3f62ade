#pragma once

#include "platform/PrivateFolder.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QLocalServer;
class QLocalSocket;

namespace tessark::platform {

// Where the consoles of the builds Vantrel starts tell it their builds: a socket in a private
// folder (PrivateFolder), taking connections of this user only. One build is heard at a time,
// the one that connected last. Lines come as the console sent them, without their ends.
class BuildChannel : public QObject {
    Q_OBJECT
public:
    explicit BuildChannel(QObject* parent = nullptr);
    ~BuildChannel() override;

    // The socket's path to give the console; empty when none could be made.
    QString path() const { return m_path; }
    bool connected() const;
    // Asks the console of the build heard to stop it.
    void stop();
    // The program ends at once, without its destructors: the socket and its folder go now.
    void programEnds();

    // A line of a console is at most this long; a longer one ends its connection.
    static constexpr qsizetype kLineLimit = 8192;

signals:
    void began(); // a console connected
    void lineReceived(const QByteArray& line);
    void ended(); // the console heard closed its end

private:
    void accept();
    void read();

    PrivateFolder m_folder;
    QString m_path;
    QLocalServer* m_server = nullptr;
    QPointer<QLocalSocket> m_socket;
};

// Whether the process at the other end of the Unix socket `fd` runs as this user.
bool peerIsThisUser(qintptr fd);

} // namespace tessark::platform
