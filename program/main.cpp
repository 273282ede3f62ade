#include "CommandLine.h"
#include "TessarkVersion.h"
#include "cli/BuildCommandLine.h"
#include "editorlink/AutomationServer.h"
#include "platform/Launcher.h"
#include "settings/Store.h"
#include "shell/DesktopUi.h"
#include "shell/ProgramStyle.h"
#include "shell/StartupTrace.h"
#include "shell/Vantrel.h"

#include <QApplication>
#include <QDBusConnection>

#include <cstdlib>

namespace {

// The bus daemon marks the processes it starts for a client; the mark is read once and then
// dropped so that terminals and tools started from here do not inherit it.
bool takeAutomationMark()
{
    const bool automation = !qEnvironmentVariableIsEmpty("DBUS_STARTER_BUS_TYPE");
    qunsetenv("DBUS_STARTER_BUS_TYPE");
    qunsetenv("DBUS_STARTER_ADDRESS");
    return automation;
}

} // namespace

int main(int argc, char** argv)
{
    namespace startup = tessark::shell::startup;
    startup::beginTrace();
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARK_VERSION));
    if (const std::optional<int> answered = tessark::answerCommandLine(argc, argv))
        return *answered;
    if (const std::optional<int> built = tessark::cli::answerBuildCommandLine(argc, argv))
        return *built;
    const bool automation = takeAutomationMark();
    // Begun before the application object is made (they need none), so that the store's maps
    // folder is named and a large one read, on a thread, while it is.
    tessark::settings::Store store(tessark::settings::Store::defaultFile());
    if (!automation)
        tessark::shell::readMapsFolderAhead(store.file());
    startup::mark("store read, maps folder read begun");
    QApplication app(argc, argv);
    startup::mark("application made");
    if (const std::optional<int> refused = tessark::refuseUnknownArguments(QApplication::arguments()))
        return *refused;
    // The desktop matches the windows with the menu entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("net.tessark.Vantrel"));
    // A windowless automation server must not end when its first message box closes.
    QApplication::setQuitOnLastWindowClosed(false);
    tessark::shell::applyProgramStyle();
    startup::mark("style");

    auto launcher = tessark::platform::makeDesktopLauncher(tessark::platform::findConsoleProgram());
    tessark::shell::DesktopPresenter presenter;
    tessark::shell::DesktopChooser chooser;
    tessark::shell::Vantrel vantrel({ store, *launcher, presenter, chooser, [] { std::_Exit(0); }, {}, {},
        [] { return tessark::platform::proposeInstalled(tessark::platform::realFileSystem()); } });
    tessark::editorlink::AutomationServer editorLink(vantrel.editorCommands(), QDBusConnection::sessionBus(),
        automation, [] { QCoreApplication::exit(0); });
    startup::mark("program parts made");
    editorLink.start();
    startup::mark("editor link");
    const auto startWindows = [&vantrel, automation] {
        tessark::shell::applyProgramFont();
        startup::mark("fonts");
        vantrel.start(automation);
        startup::mark("start done");
    };
    if (automation && editorLink.serving())
        // The editor waits for the answer to its first call; the windows it may ask for follow.
        editorLink.afterFirstCall(startWindows, 250);
    else
        startWindows();
    return QApplication::exec();
}
