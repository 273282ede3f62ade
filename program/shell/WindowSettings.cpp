// What the build takes from the windows beside the settings: the map list's folder and selection.
#include "shell/Vantrel.h"

namespace tessark::shell {

QString Vantrel::folder()
{
    // Asking for the folder or the selection can build the whole main window, since mainWindow()
    // makes it on first use.
    return m_windows.mainWindow().mapList()->path();
}

QString Vantrel::file()
{
    return m_windows.mainWindow().mapList()->fileName();
}

bool Vantrel::fileDecodes()
{
    return m_windows.mainWindow().mapList()->fileNameDecodes();
}

Status Vantrel::select(const QString& map)
{
    dialogs::FileList& list = *m_windows.mainWindow().mapList();
    // A refused name returns the list's own status before the caption is touched.
    if (Status selected = list.setFileName(map); !selected.ok())
        return selected;
    // The name is read back from the list, so the caption shows what the list holds, not the
    // argument.
    m_windows.setMainCaption(MainWindow::kCaption + QStringLiteral(" - ") + list.fileName());
    return {};
}

std::optional<MapSelection::BotFile> Vantrel::botFile()
{
    if (!m_windows.botFileDialog())
        return std::nullopt;
    return BotFile { m_windows.botFileDialog()->bspList->path(),
        m_windows.botFileDialog()->bspList->fileName(), m_windows.botFileDialog() };
}

} // namespace tessark::shell
