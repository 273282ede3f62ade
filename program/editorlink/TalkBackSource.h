#pragma once

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>

#include <map>
#include <vector>

namespace tessark::shell {
class TalkBack;
}

namespace tessark::editorlink {

class AutomationServer;

// The talk-back source: application "Tessark", topic "DDEForm", item "Talkback" in text format.
// Its item is the program's talk-back text; every assignment goes to each linked client.
class TalkBackSource : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    TalkBackSource(AutomationServer& server, const shell::TalkBack& talkBack);

    // Over the bus.
    bool Initiate(const QString& application, const QString& topic);
    ushort Advise(const QString& item, uint format);

    const QString& text() const;
    // The talk-back text was assigned `text`.
    void send(const QString& text);
    // A command of `client` came: a text set from now on is news to it, also when its link
    // starts only later.
    void commandFrom(const QString& client);
    // The unique bus names of the linked clients.
    QStringList linkedClients() const;

    static constexpr uint kTextFormat = 1;
    static constexpr ushort kPositiveAck = 0x8000;

private:
    struct Link {
        QString client;
        QString item; // as the client asked for it
    };
    void clientLeft(const QString& client);
    void sendTo(const Link& link, const QString& text);

    AutomationServer& m_server;
    const shell::TalkBack& m_talkBack;
    QDBusServiceWatcher m_clients;
    std::vector<Link> m_links;
    // The talk-back serial when each client's latest command came.
    std::map<QString, quint64> m_commandAt;
};

} // namespace tessark::editorlink
