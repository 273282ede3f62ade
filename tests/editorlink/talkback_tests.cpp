// The talk-back source: initiation, advise and the Data signals a linked client receives.
#include "LinkRig.h"

#include <QDBusArgument>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

// Collects the Data signals that reach one client.
class DataLog : public QObject {
    Q_OBJECT
public:
    struct Data {
        QString item;
        uint format;
        ushort flags;
        QByteArray value;
    };
    QList<Data> received;

    DataLog(QDBusConnection& bus)
    {
        bus.connect(QString(), editorlink::kDdePath, editorlink::kDdeInterface, QStringLiteral("Data"), this,
            SLOT(take(QDBusMessage)));
    }
    QByteArrayList values() const
    {
        QByteArrayList out;
        for (const Data& d : received)
            out << d.value;
        return out;
    }

public slots:
    void take(const QDBusMessage& m)
    {
        const auto a = m.arguments();
        received.push_back({ a.value(0).toString(), a.value(1).toUInt(), a.value(2).value<ushort>(),
            a.value(3).toByteArray() });
        signature = m.signature();
    }

public:
    QString signature;
};

struct TalkRig : LinkRig {
    QString object;
    QString map;
    TalkRig()
    {
        touchTools();
        map = maps + "/dm1.map";
        touch(map);
        startLink();
        object = plugin->create();
        sendEditorPaths(object);
    }
    QDBusMessage dde(Client& client, const char* method, const QVariantList& args)
    {
        return client.call(
            editorlink::kDdePath, editorlink::kDdeInterface, QString::fromLatin1(method), args);
    }
    // The initiation as the plug-in sends it, the link-open box closed as a user would.
    QDBusMessage initiate(
        Client& client, const QString& application, const QString& topic, QString* boxText = nullptr)
    {
        QDBusPendingCall pending = client.start(
            editorlink::kDdePath, editorlink::kDdeInterface, "Initiate", { application, topic });
        static_cast<void>(
            QTest::qWaitFor([&] { return pending.isFinished() || !openBoxes().isEmpty(); }, 10000));
        if (!openBoxes().isEmpty()) {
            QMessageBox* box = openBoxes().first();
            if (boxText)
                *boxText = box->text() + (pending.isFinished() ? " (answered before the box closed)" : "");
            clickOk(box);
        }
        return Client::finish(pending);
    }
    void link(Client& client)
    {
        initiate(client, "Tessark", "DDEForm");
        dde(client, "Advise", { "TalkBack", QVariant::fromValue(uint(1)) });
    }
    void endListen()
    {
        QDBusPendingCall pending
            = plugin->start(object, kObjectInterface, "EndListen", { QVariant::fromValue(qint16(0)) });
        if (QMessageBox* box = waitForBox())
            clickOk(box);
        Client::finish(pending);
    }
};

} // namespace

TEST(TalkBack, TheSourceAnswersOnlyOnceACommandMadeItReady)
{
    LinkRig rig;
    rig.startLink();
    const QDBusMessage early = rig.plugin->call(editorlink::kDdePath, editorlink::kDdeInterface, "Advise",
        { "TalkBack", QVariant::fromValue(uint(1)) });
    EXPECT_EQ(early.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(rig.server->loadedTalkBackSource(), nullptr);
}

TEST(TalkBack, InitiateShowsTheLinkOpenBoxBeforeAcknowledgingTheRightNames)
{
    struct Case {
        const char* application;
        const char* topic;
        bool acknowledged;
    } cases[] = {
        { "Tessark", "DDEForm", true },
        { "tessark", "ddeform", true },
        { "TESSARK", "DdeForm", true },
        { "Vantrel", "DDEForm", false },
        { "Tessark", "Form1", false },
        { "", "", false },
    };
    TalkRig rig;
    rig.plugin->object(rig.object, "DispatchBSPCommand", { "nothing", rig.map });
    for (const Case& c : cases) {
        QString box;
        const QDBusMessage r = rig.initiate(*rig.plugin, c.application, c.topic, &box);
        ASSERT_TRUE(succeeded(r)) << c.application << "/" << c.topic;
        EXPECT_EQ(r.signature(), "b");
        EXPECT_EQ(r.arguments().value(0).toBool(), c.acknowledged) << c.application << "/" << c.topic;
        EXPECT_EQ(box, c.acknowledged ? "DDEForm_LinkOpen" : "") << c.application << "/" << c.topic;
    }
}

TEST(TalkBack, AdviseAcceptsTheItemInAnyCaseInTextFormatOnly)
{
    struct Case {
        const char* item;
        uint format;
        ushort status;
    } cases[] = {
        { "TalkBack", 1, 0x8000 },
        { "talkback", 1, 0x8000 },
        { "TALKBACK", 1, 0x8000 },
        { "TalkBack", 13, 0 },
        { "TalkBack", 0, 0 },
        { "Talk", 1, 0 },
        { "Text1", 1, 0 },
    };
    TalkRig rig;
    rig.plugin->object(rig.object, "DispatchBSPCommand", { "nothing", rig.map });
    for (const Case& c : cases) {
        auto client = rig.newClient();
        const QDBusMessage r = rig.dde(*client, "Advise", { c.item, QVariant::fromValue(c.format) });
        ASSERT_TRUE(succeeded(r)) << c.item;
        EXPECT_EQ(r.signature(), "q");
        EXPECT_EQ(r.arguments().value(0).value<ushort>(), c.status) << c.item << " " << c.format;
        EXPECT_EQ(rig.server->loadedTalkBackSource()->linkedClients().contains(client->bus().baseService()),
            c.status != 0)
            << c.item << " " << c.format;
    }
}

TEST(TalkBack, ALinkedClientGetsEveryTextAfterItsLinkAndNoOneElseDoes)
{
    TalkRig rig;
    auto& app = *rig.app;
    auto bystander = rig.newClient();
    DataLog linkedLog(rig.plugin->bus());
    DataLog bystanderLog(bystander->bus());

    // The first build readies the source; its "TriggerListen" goes nowhere.
    rig.plugin->object(rig.object, "DispatchBSPCommand", { "Build Map", rig.map });
    EXPECT_EQ(app.talkBack().text(), "TriggerListen");
    rig.link(*rig.plugin);
    QTest::qWait(50);
    EXPECT_TRUE(linkedLog.received.isEmpty());

    rig.plugin->object(rig.object, "DispatchBSPCommand", { "Build Map", rig.map });
    rig.endListen();
    rig.plugin->object(rig.object, "DoDDE");
    rig.plugin->object(rig.object, "DispatchBSPCommand", { "Build Map", rig.map });
    const QByteArrayList expected = { QByteArray("TriggerListen", 14), QByteArray("TriggerSleep", 13),
        QByteArray("Pointfile", 10), QByteArray("TriggerListen", 14) };
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkedLog.received.size() >= 4; }, 5000));
    EXPECT_EQ(linkedLog.values(), expected);
    EXPECT_EQ(linkedLog.signature, "suqay");
    for (const auto& d : linkedLog.received) {
        EXPECT_EQ(d.item, "TalkBack");
        EXPECT_EQ(d.format, 1u);
        EXPECT_EQ(d.flags, 0);
    }
    EXPECT_EQ(app.pathsDialog().isVisible(), false);
    EXPECT_EQ(rig.server->loadedTalkBackSource()->text(), "TriggerListen");
    EXPECT_TRUE(bystanderLog.received.isEmpty());
}

TEST(TalkBack, AClientThatLeavesIsUnlinked)
{
    TalkRig rig;
    rig.plugin->object(rig.object, "DispatchBSPCommand", { "nothing", rig.map });
    auto editor = rig.newClient();
    rig.link(*editor);
    rig.link(*rig.plugin);
    auto& form = *rig.server->loadedTalkBackSource();
    ASSERT_EQ(form.linkedClients().size(), 2);
    const QString stays = rig.plugin->bus().baseService();
    editor->leave();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.linkedClients() == QStringList { stays }; }, 5000));
    DataLog log(rig.plugin->bus());
    rig.app->talkBack().set("TriggerSleep");
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.received.size() == 1; }, 5000));
}

#include "talkback_tests.moc"
