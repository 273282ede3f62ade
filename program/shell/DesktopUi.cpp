#include "shell/DesktopUi.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QSortFilterProxyModel>

namespace tessark::shell {

namespace {

// Where a chooser opens: the given folder or file when it exists, else the home folder.
QString startingPlace(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QDir::homePath();
}

// Folders and the files that may run, for the game's chooser: on Linux a program has no
// extension to filter by.
class ProgramsOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }
};

} // namespace

std::optional<QString> DesktopChooser::chooseFolder(
    QWidget* owner, const QString& title, const QString& initialFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, title, startingPlace(initialFolder));
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

QString DesktopChooser::chooseFile(QWidget* owner, const QString& title, const QString& initialFolder,
    const QString& initialFile, const QStringList& filters)
{
    const QString start = startingPlace(initialFile.isEmpty() ? initialFolder : initialFile);
    const QString chosen
        = QFileDialog::getOpenFileName(owner, title, start, filters.join(QStringLiteral(";;")));
    return chosen.isEmpty() ? initialFile : chosen;
}

QString DesktopChooser::chooseProgram(QWidget* owner, const QString& title, const QString& initialFile)
{
    QFileDialog dialog(owner, title);
    // The proxy model is Qt's own dialog's; a desktop's native dialog would not take it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new ProgramsOnly(&dialog));
    const QString start = startingPlace(initialFile);
    if (QFileInfo(start).isDir())
        dialog.setDirectory(start);
    else
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return initialFile;
    return dialog.selectedFiles().front();
}

std::optional<QString> DesktopChooser::chooseName(
    QWidget* owner, const QString& title, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString name = QInputDialog::getText(owner, title, label, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(name) : std::nullopt;
}

} // namespace tessark::shell
