#pragma once

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QLineEdit>
#include <QWidget>

#include <vector>

namespace tessark::editorlink {

class AutomationServer;

// The talk-back source: application "Tessark", topic "DDEForm", item "Talkback" in text format.
// Its text box holds the talk-back text; every assignment goes to each linked client.
class TalkBackSource : public QWidget, protected QDBusContext {
    Q_OBJECT
public:
    explicit TalkBackSource(AutomationServer& server);

    QLineEdit* Talkback;

    // Over the bus.
    bool Initiate(const QString& application, const QString& topic);
    ushort Advise(const QString& item, uint format);

    void setTalkback(const QString& text);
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

    AutomationServer& m_server;
    QDBusServiceWatcher m_clients;
    std::vector<Link> m_links;
};

} // namespace tessark::editorlink
