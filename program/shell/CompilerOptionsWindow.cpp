#include "shell/CompilerOptionsWindow.h"

#include <QFileInfo>

#include <memory>

namespace tessark::shell {

dialogs::CompilerOptionsDialog* showCompilerOptions(platform::CompilerProbe& probe, const QString& compiler,
    scripttext::HelpStage stage, const QString& stageCaption, QLineEdit* field, QWidget* parent)
{
    auto* window
        = new dialogs::CompilerOptionsDialog(field, stageCaption, QFileInfo(compiler).fileName(), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const platform::CompilerProbe::Question question { compiler, scripttext::helpArguments(stage) };
    // Asked once per opening: the answer that comes is shown as it is, even when the compiler's
    // file changed meanwhile (one that rewrites itself as it answers would be asked for ever).
    const auto fill = [&probe, window, question, stage] {
        window->showOptions(scripttext::readOptionList(probe.lastAnswer(question), stage));
    };
    probe.ask(question);
    if (probe.asking(question)) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&probe, &platform::CompilerProbe::questionAnswered, window,
            [fill, question, connection](const platform::CompilerProbe::Question& answered) {
                if (answered != question)
                    return;
                QObject::disconnect(*connection);
                fill();
            });
    } else {
        fill();
    }
    window->show();
    return window;
}

} // namespace tessark::shell
