#include "editorlink/TalkBackSource.h"

#include "editorlink/AutomationServer.h"
#include "shell/TalkBack.h"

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

// Acknowledged at once: a box here would stand beside whatever the editor's command opened and
// hold the editor until the user closed it.
bool TalkBackSource::Initiate(const QString& application, const QString& topic)
{
    return application.compare(QLatin1String("Tessark"), Qt::CaseInsensitive) == 0
        && topic.compare(QLatin1String("DDEForm"), Qt::CaseInsensitive) == 0;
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
    // The link starts after the command that set the text (the first build's "TriggerListen"):
    // that text goes now, behind the acknowledgement. One set before the client's latest command
    // is not news to it and stays back.
    const auto command = m_commandAt.find(client);
    if (command != m_commandAt.end() && m_talkBack.serial() > command->second) {
        setDelayedReply(true);
        m_server.bus().send(message().createReply(QVariant::fromValue(kPositiveAck)));
        sendTo(m_links.back(), m_talkBack.text());
    }
    return kPositiveAck;
}

void TalkBackSource::commandFrom(const QString& client)
{
    if (client.isEmpty())
        return;
    m_commandAt[client] = m_talkBack.serial();
    m_clients.addWatchedService(client);
}

const QString& TalkBackSource::text() const
{
    return m_talkBack.text();
}

void TalkBackSource::send(const QString& text)
{
    for (const Link& link : m_links)
        sendTo(link, text);
}

void TalkBackSource::sendTo(const Link& link, const QString& text)
{
    QByteArray value = text.toLocal8Bit();
    value.append('\0');
    QDBusMessage data = QDBusMessage::createTargetedSignal(
        link.client, kDdePath, kDdeInterface, QString::fromLatin1(busnames::dde::kData));
    data << link.item << QVariant::fromValue(uint(kTextFormat)) << QVariant::fromValue(ushort(0)) << value;
    m_server.bus().send(data);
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
    m_commandAt.erase(client);
    m_clients.removeWatchedService(client);
}

} // namespace tessark::editorlink
