#pragma once

#include "dialogs/CompilerOptionsDialog.h"
#include "platform/CompilerProbe.h"
#include "scripttext/CompilerOptions.h"

class QLineEdit;
class QWidget;

namespace tessark::shell {

// Shows the options `compiler` lists for `stage` ("LIGHT Options of q3map2"), bound to `field`:
// at once, saying it is asking until the probe has the compiler's answer, then filled. The
// window is not modal and is deleted when closed.
dialogs::CompilerOptionsDialog* showCompilerOptions(platform::CompilerProbe& probe, const QString& compiler,
    scripttext::HelpStage stage, const QString& stageCaption, QLineEdit* field, QWidget* parent);

} // namespace tessark::shell
