// Start-up to a shown window, for `bench/run.sh`: with "vantrel" it starts Vantrel as a user
// does (seeded store in $XDG_CONFIG_HOME), with "bare" a window of the same widgets, style, font
// and icons with no program logic (bare_window.cpp); "label" a plain Qt window with one label. Either
// ends as soon as its window has been shown and painted, and prints on stdout the microseconds
// since its launch (since_launch.h) and its resident memory then (VmRSS, in kB).
#include "bare_window.h"
#include "platform/Launcher.h"
#include "shell/DesktopUi.h"
#include "shell/ProgramStyle.h"
#include "shell/Vantrel.h"
#include "since_launch.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

long residentKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (kb < 0 && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

} // namespace

int main(int argc, char** argv)
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
    // As main() does it: the maps folder's read begun before the application.
    std::optional<tessark::settings::Store> store;
    if (!bare && !label) {
        store.emplace(tessark::settings::Store::defaultFile());
        tessark::shell::readMapsFolderAhead(store->file());
    }
    QApplication app(argc, argv);
    // The clock stops when the window has been painted on the screen: right after the paint
    // of its first exposure, which paints every widget in it. The process ends at once, so that
    // tearing down the windows (which a start does not include) is not measured.
    const auto endWhenShown = [](QWidget* w) {
        class FirstPaint : public QObject {
        public:
            using QObject::QObject;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    // Queued: the rest of the window paints first.
                    QTimer::singleShot(0, this, [watched] {
                        const long long elapsed = microsecondsSinceLaunch();
                        std::printf("%lld %ld\n", elapsed, residentKb());
                        std::fflush(stdout);
                        std::_Exit(static_cast<QWidget*>(watched)->isVisible() ? 0 : 1);
                    });
                return false;
            }
        };
        w->installEventFilter(new FirstPaint(w));
    };
    if (label) {
        QLabel one(QStringLiteral("Tessark"));
        endWhenShown(&one);
        one.show();
        return QApplication::exec();
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // As main() does it.
    tessark::shell::applyProgramStyle();
    tessark::shell::applyProgramFont();
    if (bare) {
        QWidget* window = makeBareWindow();
        endWhenShown(window);
        window->show();
        return QApplication::exec();
    }
    auto launcher = tessark::platform::makeDesktopLauncher(tessark::platform::findConsoleProgram());
    tessark::shell::DesktopPresenter presenter;
    tessark::shell::DesktopChooser chooser;
    tessark::shell::Vantrel vantrel({ *store, *launcher, presenter, chooser, [] {} });
    vantrel.start(false);
    // Installed after the start's own watch, so asked first: the clock stops when the paint is
    // done, before what the start leaves for after the first paint (asking the map compiler).
    endWhenShown(&vantrel.windows().frame());
    return QApplication::exec();
}
