/*
 * Opens an options window and fills it from the probe's answer, at once or when the answer
 * arrives.
 */
#include "CompilerOptionsWindow.h"

#include <QFileInfo>

namespace tessark::shell {

dialogs::CompilerOptionsDialog* showCompilerOptions(platform::CompilerProbe& probe, const QString& compiler,
    scripttext::HelpStage stage, const QString& stageCaption, QLineEdit* field, QWidget* parent)
{
    auto* window
        = new dialogs::CompilerOptionsDialog(field, stageCaption, QFileInfo(compiler).fileName(), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const platform::CompilerProbe::Question question { compiler, scripttext::helpArguments(stage) };
    // The question is copied because this may run after the call has returned; the probe is held
    // by reference and must outlive the window.
    const auto fill = [&probe, window, question, stage] {
        window->showOptions(scripttext::readOptionList(probe.answer(question), stage));
    };
    probe.ask(question);
    // Asked first, then checked. The window as context ends the connection when it is deleted.
    if (probe.asking(question))
        QObject::connect(&probe, &platform::CompilerProbe::questionAnswered, window,
            [fill, question](const platform::CompilerProbe::Question& answered) {
                if (answered == question)
                    fill();
            });
    else
        fill();
    window->show();
    return window;
}

} // namespace tessark::shell
