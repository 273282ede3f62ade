#pragma once

#include "BusName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace tessark::shell {
class EditorCommands;
}

namespace tessark::editorlink {

class ClassFactory;
class TalkBackSource;

inline const QString kServiceName = QString::fromLatin1(bus::kVantrelService);
inline const QString kFactoryPath = QStringLiteral("/net/tessark/Vantrel");
inline const QString kObjectPathPrefix = QStringLiteral("/net/tessark/Vantrel/CTessark/");
inline const QString kDdePath = QStringLiteral("/net/tessark/Vantrel/DDEForm");
inline const QString kDdeInterface = QStringLiteral("net.tessark.Vantrel.Dde");

// Vantrel's side of the editor link on one bus: the class factory with its AutomationObject objects and
// the talk-back source, the bus name, and the end of a process that only the editor wanted. What
// the calls ask of the program goes through its EditorCommands.
class AutomationServer : public QObject {
    Q_OBJECT
public:
    // `endProcess` ends a Vantrel started for automation once nobody needs it any more.
    AutomationServer(shell::EditorCommands& program, QDBusConnection bus, bool startedForAutomation,
        std::function<void()> endProcess);
    ~AutomationServer() override;

    // Registers the objects and claims the bus name. False, with nothing served, when there is no
    // bus or another Vantrel holds the name.
    bool start();
    bool serving() const { return m_serving; }

    // Runs `then` from the event loop once the first object has been made for a client (its
    // answer sent), or after `latestMs` when no client asks: a Vantrel that the editor started
    // answers first and makes its windows after.
    void afterFirstCall(std::function<void()> then, int latestMs);
    // The factory reports here each object it made.
    void objectMade();

    // Runs the start that afterFirstCall() holds, if it has not run yet: every call that reaches
    // the program runs it first.
    void runPendingStart();
    shell::EditorCommands& program() { return m_program; }
    QDBusConnection bus() const { return m_bus; }
    ClassFactory& factory() { return *m_factory; }

    // The talk-back form, created (and put on the bus) by its first use.
    TalkBackSource& talkBackSource();
    TalkBackSource* loadedTalkBackSource() const { return m_dde.get(); }

    // A message box titled "Vantrel" that does not block, shown when the boxes before it were
    // closed: the methods that show one keep their caller waiting through a delayed reply and
    // answer from `then`, once the user closed it.
    void showBox(const QString& text, QMessageBox::Icon icon, std::function<void()> then);
    // Answers a call whose reply was held back; nothing for a call that did not come over the bus.
    void reply(const QDBusMessage& call, const QVariantList& arguments = {});

    // The factory reports here after each release.
    void objectReleased();

private slots:
    void busDisconnected();

private:
    void endIfUnused();

    shell::EditorCommands& m_program;
    QDBusConnection m_bus;
    bool m_automation;
    std::function<void()> m_endProcess;
    bool m_serving = false;
    bool m_allReleased = false;
    std::unique_ptr<ClassFactory> m_factory;
    std::unique_ptr<TalkBackSource> m_dde;
    int m_boxes = 0; // shown or waiting their turn
    std::function<void()> m_pendingStart;
};

} // namespace tessark::editorlink
