#pragma once

#include "settings/Model.h"

namespace tessark::dialogs {
class StageDialog;
class GameDialog;
class BotFileDialog;
}

namespace tessark::shell {

class MainWindow;

// The windows show the model and write each change of the user into it at once; a change of the
// model (a load, a rule) shows in the window. What a dialog's OK and Cancel do with the store is
// the opener's.
void bind(MainWindow& window, settings::Model& model);
void bind(dialogs::StageDialog& dialog, settings::Stage stage, settings::Model& model);
void bind(dialogs::GameDialog& dialog, settings::Model& model);
void bind(dialogs::BotFileDialog& dialog, settings::Model& model);

} // namespace tessark::shell
