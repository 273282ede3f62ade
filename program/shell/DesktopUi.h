/*
 * Puts Qt's modal dialogs behind the choosers for folders, files, programs and names, with a
 * presenter that adds nothing to its base.
 */
#pragma once

#include "dialogs/Chooser.h"
#include "dialogs/Presenter.h"

namespace tessark::shell {

// Message boxes and choosers of the desktop (QMessageBox, QFileDialog).
class DesktopPresenter : public dialogs::Presenter { };

class DesktopChooser : public dialogs::Chooser {
public:
    std::optional<QString> chooseFolder(
        QWidget* owner, const QString& title, const QString& initialFolder) override;
    // Cancelling returns `initialFile`, so the caller cannot tell it from choosing the same file
    // again.
    QString chooseProgram(QWidget* owner, const QString& title, const QString& initialFile) override;
    QString chooseFile(QWidget* owner, const QString& title, const QString& initialFolder,
        const QString& initialFile, const QStringList& filters) override;
    std::optional<QString> chooseName(
        QWidget* owner, const QString& title, const QString& label, const QString& initial) override;
};

} // namespace tessark::shell
