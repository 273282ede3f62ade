// The talk-back source: initiation, advise and the Data signals a linked client receives.
#include "FileBytes.h"
#include "LinkRig.h"

#include <QDBusArgument>
#include <QDir>
#include <QFile>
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

// The plug-in's link: initiation, then the advise for the talk-back item.
void linkClient(Client& client)
{
    client.call(editorlink::kDdePath, editorlink::kDdeInterface, "Initiate", { "Tessark", "DDEForm" });
    client.call(editorlink::kDdePath, editorlink::kDdeInterface, "Advise",
        { "TalkBack", QVariant::fromValue(uint(1)) });
}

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
    QDBusMessage initiate(Client& client, const QString& application, const QString& topic)
    {
        return dde(client, "Initiate", { application, topic });
    }
    void link(Client& client) { linkClient(client); }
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

// No box: one would stand beside the settings dialog a command opened and hold the editor.
TEST(TalkBack, InitiateAcknowledgesTheRightNamesWithoutABox)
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
        const QDBusMessage r = rig.initiate(*rig.plugin, c.application, c.topic);
        ASSERT_TRUE(succeeded(r)) << c.application << "/" << c.topic;
        EXPECT_EQ(r.signature(), "b");
        EXPECT_EQ(r.arguments().value(0).toBool(), c.acknowledged) << c.application << "/" << c.topic;
        EXPECT_TRUE(openBoxes().isEmpty()) << c.application << "/" << c.topic;
        EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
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

    // The first build readies the source; its "TriggerListen" goes out once the link starts.
    rig.plugin->object(rig.object, "DispatchBSPCommand", { "Build Map", rig.map });
    EXPECT_EQ(app.talkBack().text(), "TriggerListen");
    rig.link(*rig.plugin);

    rig.plugin->object(rig.object, "DispatchBSPCommand", { "Build Map", rig.map });
    rig.endListen();
    rig.plugin->object(rig.object, "DoDDE");
    rig.plugin->object(rig.object, "DispatchBSPCommand", { "Build Map", rig.map });
    const QByteArrayList expected = { QByteArray("TriggerListen", 14), QByteArray("TriggerListen", 14),
        QByteArray("TriggerSleep", 13), QByteArray("Pointfile", 10), QByteArray("TriggerListen", 14) };
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkedLog.received.size() >= 5; }, 5000));
    EXPECT_EQ(linkedLog.values(), expected);
    EXPECT_EQ(linkedLog.signature, "suqay");
    for (const auto& d : linkedLog.received) {
        EXPECT_EQ(d.item, "TalkBack");
        EXPECT_EQ(d.format, 1u);
        EXPECT_EQ(d.flags, 0);
    }
    EXPECT_EQ(app.windows().pathsDialog().isVisible(), false);
    EXPECT_EQ(rig.server->loadedTalkBackSource()->text(), "TriggerListen");
    EXPECT_TRUE(bystanderLog.received.isEmpty());
}

// At its start a link gets the text set since the client's latest command, the one its command
// caused; an older text is not news to it: an editor that links after "Open Tessark" must not
// start listening for a build another editor asked for.
TEST(TalkBack, ALinkStartsWithTheTextItsOwnCommandSetAndNoOlder)
{
    struct Case {
        const char* name;
        const char* command; // of the linking client, before its link; none: no command
        QByteArrayList received;
    } cases[] = {
        { .name = "its build", .command = "Build Map", .received = { QByteArray("TriggerListen", 14) } },
        { .name = "its command set nothing", .command = "Open Tessark", .received = {} },
        { .name = "no command of its own", .command = nullptr, .received = {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TalkRig rig;
        // Another editor's build, before: the text is "TriggerListen" already.
        rig.plugin->object(rig.object, "DispatchBSPCommand", { "Build Map", rig.map });
        auto editor = rig.newClient();
        DataLog log(editor->bus());
        const QString object = editor->create();
        if (c.command)
            editor->object(object, "DispatchBSPCommand", { c.command, rig.map });
        rig.link(*editor);
        if (!c.received.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !log.received.isEmpty(); }, 5000));
        }
        EXPECT_EQ(log.values(), c.received);
        // Linked, it gets what comes next in any case; what the link sent, if anything, came first.
        QCoreApplication::sendPostedEvents();
        rig.app->talkBack().set("TriggerSleep");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return log.values().endsWith(QByteArray("TriggerSleep", 13)); }, 5000))
            << log.values().join(',').toStdString();
        EXPECT_EQ(log.values(), c.received + QByteArrayList { QByteArray("TriggerSleep", 13) });
    }
}

// The editor's tools folder holds the compilers only under the names the editor's own builds
// give them, and the game folder has no quake3.exe: "Build Map" opens the settings dialog with
// everything the editor said filled in. OK builds the map the editor asked for; closing the
// dialog otherwise drops that build and the editor is told.
TEST(EditorBuild, TheBuildThatOpenedTheSettingsDialogRunsOnOkOrIsDropped)
{
    enum class Close { Ok, Cancel, End };
    struct Case {
        const char* name;
        Close close;
        bool menuMode = false; // the dialog was opened from the menu once: its Cancel closes it
    } cases[] = {
        { .name = "OK", .close = Close::Ok },
        { .name = "Cancel that ends Vantrel", .close = Close::End },
        { .name = "Cancel that closes the dialog", .close = Close::Cancel, .menuMode = true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig;
        const QString tools = rig.dir.filePath("editor") + "/";
        QDir().mkpath(tools);
        rig.touch(tools + "q3map2.x86_64");
        rig.touch(tools + "mbspc.x86_64");
        const QString map = rig.maps + "/dm1.map";
        rig.touch(map);
        auto& app = rig.startLink();
        if (c.menuMode)
            app.windows().pathsDialog().useMenuMode();
        DataLog log(rig.plugin->bus());
        const QString object = rig.plugin->create();
        rig.plugin->object(object, "RadiantSettings", { rig.game + "quake3.exe", QString("baseq3"), tools });
        ASSERT_TRUE(succeeded(rig.plugin->object(object, "DispatchBSPCommand", { "Build Map", map })));
        auto& d = app.windows().pathsDialog();
        ASSERT_TRUE(rig.settingsDialogShown());
        EXPECT_EQ(d.gameFolder->text(), rig.game);
        EXPECT_EQ(d.mapCompiler->text(), tools + "q3map2.x86_64");
        EXPECT_EQ(d.botCompiler->text(), tools + "mbspc.x86_64");
        EXPECT_TRUE(d.okButton->isEnabled());
        // The plug-in links after its command, while the dialog is open; nothing is news yet.
        linkClient(*rig.plugin);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(log.received.isEmpty()) << log.values().join(',').toStdString();
        EXPECT_TRUE(rig.launcher.launches.empty());

        (c.close == Close::Ok ? d.okButton : c.close == Close::End ? d.endButton : d.cancelButton)->click();
        const QByteArray told
            = c.close == Close::Ok ? QByteArray("TriggerListen", 14) : QByteArray("BuildDropped", 13);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !log.received.isEmpty(); }, 5000));
        EXPECT_EQ(log.values(), QByteArrayList { told });
        EXPECT_EQ(rig.ended, c.close == Close::End ? 1 : 0);
        EXPECT_FALSE(rig.settingsDialogShown() && c.close != Close::End);
        if (c.close == Close::Ok) {
            ASSERT_EQ(rig.launcher.launches.size(), 1u);
            EXPECT_EQ(rig.launcher.launches[0].script, "tessark.bat");
            const QByteArray script = bytesOf(rig.game + "tessark.bat");
            EXPECT_TRUE(script.startsWith("\"" + (tools + "q3map2.x86_64").toLocal8Bit() + "\""))
                << script.toStdString();
            EXPECT_EQ(app.model().paths().botCompiler, tools + "mbspc.x86_64");
            EXPECT_TRUE(script.contains("/dm1.map\"")) << script.toStdString();
            EXPECT_EQ(rig.stored("MAIN", "Q3map.exe"), tools + "q3map2.x86_64");
        } else {
            EXPECT_TRUE(rig.launcher.launches.empty());
            EXPECT_FALSE(QFile::exists(rig.game + "tessark.bat"));
        }
        // A later OK from the menu's dialog builds nothing: the editor's build is over.
        if (c.close != Close::End) {
            app.openProgramSettings();
            d.okButton->click();
            EXPECT_EQ(rig.launcher.launches.size(), c.close == Close::Ok ? 1u : 0u);
        }
    }
}

// The game folder has its program: the compilers under their Linux names pass the path check
// and the build runs at once.
TEST(EditorBuild, TheToolsFolderGivesTheCompilersUnderTheEditorsNames)
{
    LinkRig rig;
    const QString tools = rig.dir.filePath("editor") + "/";
    QDir().mkpath(tools);
    for (const char* name : { "q3map2", "mbspc" })
        rig.touch(tools + name);
    rig.touch(rig.game + "quake3.exe");
    const QString map = rig.maps + "/dm1.map";
    rig.touch(map);
    auto& app = rig.startLink();
    const QString object = rig.plugin->create();
    rig.plugin->object(object, "RadiantSettings", { rig.game + "quake3.exe", QString("baseq3"), tools });
    ASSERT_TRUE(succeeded(rig.plugin->object(object, "DispatchBSPCommand", { "Build Map", map })));
    EXPECT_FALSE(rig.settingsDialogShown());
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    const QByteArray script = bytesOf(rig.game + "tessark.bat");
    EXPECT_TRUE(script.startsWith("\"" + (tools + "q3map2").toLocal8Bit() + "\"")) << script.toStdString();
    EXPECT_EQ(app.model().paths().botCompiler, tools + "mbspc");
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
