// Renders every window of Vantrel into PNG files, with a seeded store and game folder, so that a
// person can check that no text is cut; the user guide's pictures in docs/images come from here.
// Usage: tessark-screens OUTDIR
#include "SeedSetting.h"
#include "platform/Launcher.h"
#include "settings/BuildSetting.h"
#include "shell/BuildCommands.h"
#include "shell/BuildMonitor.h"
#include "shell/DesktopUi.h"
#include "shell/ProfileControls.h"
#include "shell/ProgramStyle.h"
#include "shell/Vantrel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

using namespace tessark;

namespace {

// Starts no program and opens no page. The two members that do something are the ones the pictures
// need: the socket callback is kept for the build shown at the end, and runAndWait() writes a
// ready-made report.
struct NoLauncher : platform::Launcher {
    Status openScript(const QString&, const QString&, OnFailure) override { return {}; }
    Status editScript(const QString&, const QString&) override { return {}; }
    void reportLateFailuresTo(LateFailure) override { }
    // Filled by Vantrel through reportBuildsTo(); calling it gives the socket name that main()
    // connects to when it plays the console.
    BuildSocket reportTo;
    void reportBuildsTo(BuildSocket socket) override { reportTo = std::move(socket); }
    void openUrl(const QUrl&) override { }
    bool activateWindowByTitle(const QString&) override { return false; }
    // Writes fixed text to the file the caller expects the program's output in, so the information
    // window has something to show without the real tool.
    void runAndWait(const QString&, const QStringList&, const QString&, const QString& out) override
    {
        QFile f(out);
        f.open(QIODevice::WriteOnly);
        f.write(
            "---------- info ----------\n     12 models          4512\nentities, brushes, planes: 1, 2, 3\n");
    }
};

// Messages go to stderr instead of a box, so none waits for a click with nobody there, and stdout
// keeps to the list of pictures.
struct QuietPresenter : dialogs::Presenter {
    void message(QWidget*, const QString& text, dialogs::Style) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

// grab() paints the widget into a pixmap, even one that is not on the screen. The result goes back
// to the caller as well as to stdout, so that main() can make it the exit code.
bool save(QWidget* w, const QString& file)
{
    const bool ok = w->grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so this must come before it. A
    // value set by the caller wins, for instance to render with a real display's platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counted after QApplication has taken its own options out of argv: with "-platform xcb
    // OUTDIR" only the program and the folder remain, and argc is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessark-screens OUTDIR\n");
        return 2;
    }
    shell::applyProgramStyle();
    shell::applyProgramFont();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir tmp;
    // The closing slash matters, since the paths below are made by plain joining: game +
    // "q3map.exe" must name a file inside the folder.
    const QString game = tmp.filePath("quake3") + "/";
    QDir().mkpath(game + "baseq3/maps");
    for (const char* map : { "dm1.map", "q3dm17.map", "ctf_space.map", "dm1.bsp" }) {
        QFile f(game + "baseq3/maps/" + map);
        f.open(QIODevice::WriteOnly);
    }
    {
        // A map compiler that lists a few of today's LIGHT options, for "All Options...".
        QFile f(game + "q3map.exe");
        // A shell script in spite of its name. "$*" joins the arguments, so "-help bsp" is matched
        // as one string. "-help light" matches no case and falls through to the long list; other
        // arguments end with 0 and no output.
        f.open(QIODevice::WriteOnly);
        // "-help" as q3map2 answers it, and the BSP and VIS rows of the shipped profiles.
        f.write(
            "#!/bin/sh\ncase \"$*\" in\n"
            "'-help') printf 'Stages:\\n  -bsp   BSP\\n  -vis   VIS\\n  -light   LIGHT\\n'; exit 0 ;;\n"
            "'-help bsp') printf 'BSP Stage:\\n  -meta   Combine\\n  -onlyents   Entities\\n'; exit 0 ;;\n"
            "'-help vis') printf 'VIS Stage:\\n  -fast   Fast\\n  -saveprt   Keep\\n'; exit 0 ;;\n"
            "esac\n[ \"$*\" = '-help light' ] || exit 0\ncat <<'EOF'\nLight Stage:\n"
            "  -bounce <N>               Maximal number of bounces for radiosity\n"
            "  -deluxe, -deluxemap       Enable deluxemapping (light direction maps)\n"
            "  -dirty                    Enable dirtmapping\n"
            "  -fast                     Ignore tiny light contributions\n"
            "  -filter                   Lightmap filtering\n"
            "  -patchshadows             Cast shadows from patches\n"
            "  -samples <N>              Adaptive supersampling quality\n"
            "  -super <N>, -supersample <N>  Ordered grid supersampling quality\nEOF\n");
        // Closing writes out the buffered text, and Linux refuses to run a file that is still open
        // for writing. The permission is added because a newly created file is not executable.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    {
        // A bot-file compiler that lists the switches of "Final + bot file".
        QFile f(game + "bspc.exe");
        f.open(QIODevice::WriteOnly);
        // This one gives its list when called with no arguments at all, and ends silently with 0
        // otherwise.
        f.write("#!/bin/sh\n[ $# = 0 ] || exit 0\nprintf 'Switches:\\n   bsp2aas  <filter.bsp>  = convert\\n"
                "   forcesidesvisible  = force\\n   optimize  = optimize\\n'\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    settings::Store store(tmp.filePath("Orvane.ini"));
    // The store is filled before Vantrel is constructed on it, and seedSetting() ends the run if a
    // value cannot be saved.
    seedSetting(store, "MAIN", "Quake3path", game);
    seedSetting(store, "MAIN", "Version", "1.4");
    seedSetting(store, "MAIN", "Q3map.exe", game + "q3map.exe");
    seedSetting(store, "MAIN", "Bspc.exe", game + "bspc.exe");
    seedSetting(store, "MAIN", "Connect", "True");
    NoLauncher launcher;
    QuietPresenter presenter;
    shell::DesktopChooser chooser;
    // The store, launcher, presenter and chooser are declared earlier and so outlive v.
    shell::Vantrel v({ store, launcher, presenter, chooser, [] {} });
    // Gathered with &=, which does not short-circuit: after a failed picture the rest are still
    // rendered, and the exit code tells of the failure.
    bool ok = true;
    {
        // The first start: nothing stored yet.
        settings::Store empty(tmp.filePath("first/Orvane.ini"));
        // As on a desktop with the openarena package and the compilers on PATH.
        const auto installed = [] {
            // Fixed answers, each with the place it was found, so that the picture does not depend
            // on what is installed on the machine that renders it.
            return platform::Proposal { .game = platform::InstalledGame { .name = "OpenArena",
                                            .gameFolder = "/home/mapper/.openarena/",
                                            .base = "baseoa",
                                            .engine = { "/usr/games/openarena", "the openarena package" },
                                            .data = { "/usr/lib/openarena/", "the openarena package" } },
                .mapCompiler = platform::Found { "/usr/local/bin/q3map2", "on PATH" },
                .botCompiler = platform::Found { "/usr/local/bin/mbspc", "on PATH" } };
        };
        shell::Vantrel first({ empty, launcher, presenter, chooser, [] {}, {}, {}, installed });
        first.start(false);
        ok &= save(&first.windows().frame(), out + "/first-run.png");
    }
    v.start(false);
    v.windows().mainWindow().mapList()->setCurrentRow(1);
    {
        // The profiles are listed once the compilers have answered.
        v.builds().compilerPathKnown();
        const QComboBox* choice = v.windows().mainWindow().profiles()->choice();
        QElapsedTimer waited;
        waited.start();
        // findText() gives -1 until the profile is listed. The loop keeps events running so that
        // the compilers' answers can be taken in; after 5 seconds the pictures are taken with what
        // is there.
        while (choice->findText("Final + bot file") < 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    ok &= save(&v.windows().frame(), out + "/main.png");
    for (auto [menu, name] :
        { std::pair { v.windows().mainWindow().menu(shell::MainMenu::Options), "options-menu" },
            { v.windows().mainWindow().menu(shell::MainMenu::Build), "build-menu" } }) {
        // The menus are never popped up, which is when they would get their size, so they are
        // sized by hand before they are grabbed.
        menu->resize(menu->sizeHint());
        ok &= save(menu, out + "/" + name + ".png");
    }
    {
        // The main window with a profile picked, its stages and options as the profile sets them.
        shell::ProfileControls& profiles = *v.windows().mainWindow().profiles();
        const int final = profiles.choice()->findText("Final");
        profiles.choice()->setCurrentIndex(final);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user. It is emitted here so that the profile is applied as if picked by hand.
        emit profiles.choice()->activated(final);
        ok &= save(&v.windows().frame(), out + "/main-profile.png");
        profiles.menu()->resize(profiles.menu()->sizeHint());
        ok &= save(profiles.menu(), out + "/profile-menu.png");
        // Puts the first-run settings back, so that the pictures after this one do not show the
        // profile's choices.
        settings::apply(settings::firstRunSetting(), v.model());
    }
    const std::pair<shell::Stage, const char*> stages[] = { { shell::Stage::Bsp, "bsp" },
        { shell::Stage::Vis, "vis" }, { shell::Stage::Light, "light" }, { shell::Stage::Vlight, "vlight" } };
    for (auto [stage, name] : stages) {
        v.openStageOptions(stage);
        ok &= save(v.windows().stage(stage).parentWidget(), out + "/" + name + "-options.png");
        // Each dialog is cancelled before the next stage's is opened, so the pictures do not build
        // on one another.
        v.windows().stage(stage).cancelButton()->click();
    }
    v.windows().mainWindow().modeButton(settings::Stage::Light, settings::StageMode::Custom)->click();
    v.openStageOptions(shell::Stage::Light);
    v.windows().stage(shell::Stage::Light).moreOptions()->setText("-fast -samples 2 -filter -bounce 1");
    v.windows().stage(shell::Stage::Light).allOptionsButton()->click();
    if (auto* list = v.compilerOptions(shell::Stage::Light)) {
        QElapsedTimer waited;
        waited.start();
        // The list appears only once the compiler's answer has been handled, so events are run
        // until then or for 5 seconds. Without a list window no picture is written and ok stays as
        // it was.
        while (!list->optionList()->isVisible() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ok &= save(list, out + "/light-all-options.png");
    }
    v.windows().stage(shell::Stage::Light).cancelButton()->click();
    // Undoes the switch to Custom made for the options list, before the remaining windows are
    // rendered.
    v.windows().mainWindow().modeButton(settings::Stage::Light, settings::StageMode::Normal)->click();
    v.openGameDialog();
    ok &= save(v.windows().gameDialog().parentWidget(), out + "/game-settings.png");
    v.windows().gameDialog().cancelButton->click();
    v.openProgramSettings();
    ok &= save(v.windows().pathsDialog().parentWidget(), out + "/program-settings.png");
    // Taken while the settings dialog is still open, so this has to stay ahead of the Cancel click
    // below.
    ok &= save(&v.windows().frame(), out + "/frame-with-dialog.png");
    v.windows().pathsDialog().cancelButton->click();
    v.openBotFileDialog();
    ok &= save(v.windows().botFileDialog(), out + "/bspc.png");
    v.help().showAbout();
    ok &= save(&v.help().aboutBox(), out + "/about.png");
    v.help().aboutBox().okButton->click();
    v.bspInfo();
    // The wait box is grabbed straight after the request, before the event loop runs again and the
    // report can take its place.
    ok &= save(&v.windows().infoWaitBox(), out + "/wait.png");
    // Runs the event loop for 2.5 seconds so that the report viewer can open. If it has not by
    // then, its picture is left out and that alone does not count as a failure.
    QTimer::singleShot(2500, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    if (dialogs::ReportViewer* viewer = v.windows().reportViewer()) {
        ok &= save(viewer, out + "/info.png");
        viewer->close();
    }
    // A build running, as its console tells it.
    QLocalSocket console;
    console.connectToServer(launcher.reportTo());
    // Fields are separated by tabs and each message ends with a newline: first the stage and its
    // map, then the phase, then the percentage.
    console.write("line\t3\tlight\tLIGHT\t/q3/baseq3/maps/dm1.map\nphase\tLightWorld\npercent\t43\n");
    console.flush();
    QElapsedTimer waited;
    waited.start();
    // The percentage is the last message sent, and a socket keeps the order, so seeing 43 means
    // that the stage and phase before it have arrived too.
    while (v.buildMonitor()->progress().percent() != 43 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ok &= save(&v.windows().frame(), out + "/build-running.png");
    return ok ? 0 : 1;
}
