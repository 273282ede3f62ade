#pragma once

#include "platform/PrivateFolder.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tessark::platform {

// Where the consoles of the builds Vantrel starts tell it their builds: a socket in a private
// folder (PrivateFolder), taking connections of this user only. One build is heard at a time,
// the one that connected last. Lines come as the console sent them, without their ends.
// A plain Unix socket under Qt's socket notifiers: QtNetwork and the libraries it loads would
// cost every start of the program a millisecond before main().
class BuildChannel : public QObject {
    Q_OBJECT
public:
    explicit BuildChannel(QObject* parent = nullptr);
    ~BuildChannel() override;

    // The socket's path to give the console; empty when none could be made.
    QString path() const { return m_path; }
    bool connected() const { return m_client >= 0; }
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
    // Closes the connection heard; `tell` emits ended() (its console went or broke the limit).
    void drop(bool tell);
    void closeServer();

    PrivateFolder m_folder;
    QString m_path;
    int m_server = -1;
    int m_client = -1;
    std::unique_ptr<QSocketNotifier> m_serverNotifier;
    std::unique_ptr<QSocketNotifier> m_clientNotifier;
    QByteArray m_pending; // the start of a line not ended yet
};

// Whether the process at the other end of the Unix socket `fd` runs as this user.
bool peerIsThisUser(qintptr fd);

} // namespace tessark::platform
