#pragma once

#include "settings/Model.h"
#include "settings/Store.h"
#include "shell/ExitSave.h"
#include "shell/Windows.h"

#include <QObject>

namespace tessark::shell {

// Starts reading the maps folder that the stored settings name, on a thread of its own, so that
// a large one is read while the program starts.
void readMapsFolderAhead(const settings::Store& store);
// The same with the store file read on that thread too, before the application is made.
void readMapsFolderAhead(const QString& storeFile);

// The paths confirmed: the base and the game program follow the game folder and its data.
void takePaths(settings::Model& model, const settings::Paths& paths);

// The start-up: the store checked and loaded into the model, the windows sized and shown, the
// map list at the maps folder; a store it cannot use set aside, with the box that says why.
class StartUp : public QObject {
    Q_OBJECT
public:
    struct Parts {
        settings::Store& store;
        settings::Model& model;
        Windows& windows;
        ExitSave& exitSave;
    };
    explicit StartUp(Parts parts);

    // Once.
    void start(bool startedForAutomation);
    // The six loaders, file type, paths, Options buttons, sizes, map list (throws Failure at the
    // first that fails).
    void loadAndPrepare();
    // Sets the store aside as Orvane.ini.bak; the message that says so, and why (`cause`).
    QString discardSettings(const QString& cause);

signals:
    // The settings dialog is to be shown, for the user to choose the game folder and the tools.
    void settingsDialogWanted();
    // The maps folder the stored settings name.
    void mapsPathChosen(const QString& folder);
    // The main window was painted for the first time.
    void firstPainted();

private:
    settings::Store& store() { return m_parts.store; }
    settings::Model& model() { return m_parts.model; }
    void message(const QString& text, dialogs::Style style) { m_parts.windows.message(text, style); }
    // The six loaders in their order (they throw at a value that does not convert).
    void loadSections();
    // The stage-mode keys of the start-up that enable the Options buttons.
    void enableCustomOptionButtons();
    // Points the map list at `folder` with the file type's pattern (throws Failure).
    void pointMapListAt(const QString& folder);
    // The store discarded, the message saying why and where the old file is kept, the settings
    // dialog.
    void recoverFromStartFailure(const QString& cause);

    Parts m_parts;
};

} // namespace tessark::shell
