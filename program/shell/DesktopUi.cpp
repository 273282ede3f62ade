#include "DesktopUi.h"

#include <QDir>
#include <QFileDialog>

namespace tessark::shell {

std::optional<QString> DesktopChooser::chooseFolder(QWidget* owner, const QString& title)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, title, QDir::rootPath());
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

QString DesktopChooser::chooseFile(QWidget* owner, const QString& title, const QString& initialFolder,
    const QString& initialFile, const QStringList& filters)
{
    const QString start = initialFile.isEmpty() ? initialFolder : initialFile;
    const QString chosen
        = QFileDialog::getOpenFileName(owner, title, start, filters.join(QStringLiteral(";;")));
    return chosen.isEmpty() ? initialFile : chosen;
}

} // namespace tessark::shell
