#pragma once

#include "dialogs/AboutBox.h"
#include "dialogs/Presenter.h"
#include "platform/Launcher.h"

#include <QObject>

#include <functional>

namespace tessark::shell {

// Where a help file is looked for, in this order: beside the program (the build tree, and the
// Windows place), then the install's share/tessark seen from the program's folder.
QStringList helpFilePlaces(const QString& programFolder, const QString& name);
// The first of those places that holds the file; empty when none does.
QString findHelpFile(const QString& programFolder, const QString& name);

// The "&Help" menu's commands: the help files and the about box.
class HelpCommands : public QObject {
    Q_OBJECT
public:
    struct Context {
        platform::Launcher& launcher;
        dialogs::Presenter& presenter;
        // Where the help files lie; empty means the program's own folder.
        QString programFolder;
        // The main window: owner of the messages, disabled while the about box is open.
        std::function<QWidget&()> mainWindow;
        std::function<void()> showMainWindow;
    };

    explicit HelpCommands(Context context);
    ~HelpCommands() override;

    void showHelp(bool faq);
    void showAbout();
    dialogs::AboutBox& aboutBox();

private:
    Context m_context;
    dialogs::AboutBox* m_about = nullptr;
};

} // namespace tessark::shell
