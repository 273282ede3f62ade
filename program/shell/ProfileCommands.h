#pragma once

#include "common/Result.h"
#include "dialogs/Chooser.h"
#include "dialogs/Presenter.h"
#include "platform/CompilerProbe.h"
#include "settings/Model.h"
#include "settings/Profiles.h"
#include "shell/ProfileControls.h"

#include <QObject>

#include <vector>

namespace tessark::shell {

// What the profile controls run: a pick applies the profile to the model, whose windows then
// show it; the user's own are saved, renamed and deleted at once in the store, and the shipped
// ones restored. Only the profiles the installed compilers can run are listed: their option lists
// are asked of them in the background, and the list follows each answer.
class ProfileCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        settings::Store& store;
        settings::Model& model;
        ProfileControls& controls;
        platform::CompilerProbe& probe;
        dialogs::Presenter& presenter;
        dialogs::Chooser& chooser;
        QWidget& owner; // of the name dialog and the boxes
    };
    explicit ProfileCommands(Parts parts);

    // The option lists as the compilers have answered so far; a compiler not asked yet lists none.
    settings::CompilerOptionLists optionLists() const;
    const std::vector<settings::Profile>& offered() const { return m_offered; }
    // The offered profile the model's setting is, if any.
    const settings::Profile* current() const;

    void choose(const QString& name);
    void saveAs();
    void renameCurrent();
    void deleteCurrent();
    void restoreShipped();

private:
    void askCompilers();
    void reread(); // the store's profiles, for the compilers' lists
    void show();
    void report(const Status& status);
    platform::CompilerProbe::Question question(scripttext::HelpStage stage) const;

    Parts m_parts;
    std::vector<settings::Profile> m_offered;
};

// The hint that proposes a release build to a setting the user never changed.
QString releaseHint(const settings::Profile& profile);

} // namespace tessark::shell
