#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tessark::dialogs {

// The file and folder choosers, and the one for a name.
class Chooser {
public:
    virtual ~Chooser() = default;
    // The chosen folder's path (no separator added), or nothing when cancelled. It opens in
    // `initialFolder`, else in the home folder.
    virtual std::optional<QString> chooseFolder(
        QWidget* owner, const QString& title, const QString& initialFolder)
        = 0;
    // The chosen file's full path; when cancelled, the initial file name comes back unchanged.
    virtual QString chooseFile(QWidget* owner, const QString& title, const QString& initialFolder,
        const QString& initialFile, const QStringList& filters)
        = 0;
    // A program: like chooseFile, showing the executable files.
    virtual QString chooseProgram(QWidget* owner, const QString& title, const QString& initialFile)
    {
        return chooseFile(owner, title, {}, initialFile, { QStringLiteral("All files (*)") });
    }
    // A name typed into a one-line dialog that starts with `initial`; nothing when cancelled.
    virtual std::optional<QString> chooseName(
        QWidget* owner, const QString& title, const QString& label, const QString& initial)
        = 0;
};

} // namespace tessark::dialogs
