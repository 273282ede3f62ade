#include "TalkBackSource.h"

#include "AutomationServer.h"
#include "TalkBack.h"

#include <QDBusMessage>

namespace tessark::editorlink {

TalkBackSource::TalkBackSource(AutomationServer& server, const shell::TalkBack& talkBack)
    : m_server(server)
    , m_talkBack(talkBack)
    , m_clients(QString(), server.bus(), QDBusServiceWatcher::WatchForUnregistration)
{
    setObjectName(QStringLiteral("DDEForm"));
    connect(&m_clients, &QDBusServiceWatcher::serviceUnregistered, this, &TalkBackSource::clientLeft);
}

bool TalkBackSource::Initiate(const QString& application, const QString& topic)
{
    if (application.compare(QLatin1String("Tessark"), Qt::CaseInsensitive) != 0
        || topic.compare(QLatin1String("DDEForm"), Qt::CaseInsensitive) != 0)
        return false;
    QDBusMessage call;
    if (calledFromDBus()) {
        setDelayedReply(true);
        call = message();
    }
    AutomationServer& server = m_server;
    server.showBox(QStringLiteral("DDEForm_LinkOpen"), QMessageBox::NoIcon,
        [&server, call] { server.reply(call, { true }); });
    return true;
}

ushort TalkBackSource::Advise(const QString& item, uint format)
{
    if (item.compare(QLatin1String("Talkback"), Qt::CaseInsensitive) != 0 || format != kTextFormat)
        return 0;
    const QString client = calledFromDBus() ? message().service() : QString();
    if (client.isEmpty())
        return kPositiveAck;
    for (Link& link : m_links) {
        if (link.client == client) {
            link.item = item;
            return kPositiveAck;
        }
    }
    m_links.push_back({ client, item });
    m_clients.addWatchedService(client);
    return kPositiveAck;
}

const QString& TalkBackSource::text() const
{
    return m_talkBack.text();
}

void TalkBackSource::send(const QString& text)
{
    QByteArray value = text.toLocal8Bit();
    value.append('\0');
    for (const Link& link : m_links) {
        QDBusMessage data = QDBusMessage::createTargetedSignal(
            link.client, kDdePath, kDdeInterface, QStringLiteral("Data"));
        data << link.item << QVariant::fromValue(uint(kTextFormat)) << QVariant::fromValue(ushort(0))
             << value;
        m_server.bus().send(data);
    }
}

QStringList TalkBackSource::linkedClients() const
{
    QStringList out;
    for (const Link& link : m_links)
        out << link.client;
    return out;
}

void TalkBackSource::clientLeft(const QString& client)
{
    std::erase_if(m_links, [&](const Link& link) { return link.client == client; });
    m_clients.removeWatchedService(client);
}

} // namespace tessark::editorlink
