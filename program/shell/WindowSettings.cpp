// What the build takes from the windows beside the settings: the map list's folder and selection.
#include "Vantrel.h"

#include "Failure.h"

namespace tessark::shell {

QString Vantrel::folder()
{
    return mainWindow().mapList()->path();
}

QString Vantrel::file()
{
    return mainWindow().mapList()->fileName();
}

bool Vantrel::fileDecodes()
{
    return mainWindow().mapList()->fileNameDecodes();
}

Status Vantrel::select(const QString& map)
{
    dialogs::FileList& list = *mainWindow().mapList();
    try {
        list.setFileName(map);
    } catch (const Failure& f) {
        return Failed { f.message() };
    }
    setMainCaption(MainWindow::kCaption + QStringLiteral(" - ") + list.fileName());
    return {};
}

std::optional<MapSelection::BotFile> Vantrel::botFile()
{
    if (!m_botFileDialog)
        return std::nullopt;
    return BotFile { m_botFileDialog->bspList->path(), m_botFileDialog->bspList->fileName(),
        m_botFileDialog };
}

} // namespace tessark::shell
