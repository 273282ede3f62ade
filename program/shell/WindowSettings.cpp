// What the build takes from the windows beside the settings: the map list's folder and selection.
#include "Vantrel.h"

namespace tessark::shell {

QString Vantrel::selectedMap()
{
    return mainWindow().mapList->fileName();
}

bool Vantrel::selectedMapDecodes()
{
    return mainWindow().mapList->fileNameDecodes();
}

QString Vantrel::mapFolder()
{
    return mainWindow().mapList->path();
}

std::optional<BuildView::BotFileSelection> Vantrel::botFileSelection()
{
    if (!m_botFileDialog)
        return std::nullopt;
    return BotFileSelection { m_botFileDialog->bspList->path(), m_botFileDialog->bspList->fileName() };
}

QWidget* Vantrel::botFileWindow()
{
    return m_botFileDialog;
}

} // namespace tessark::shell
