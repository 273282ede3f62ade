#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tessark::dialogs {

// Message box styles: 48 shows the exclamation icon, 0 none; both have one OK button and the
// program's title "Vantrel".
enum class Style { Plain = 0, Exclamation = 48 };

// Shows the program's message boxes; tests give a fake that records them.
class Presenter {
public:
    virtual ~Presenter() = default;
    // Blocks until the user closes the box.
    virtual void message(QWidget* owner, const QString& text, Style style) = 0;
};

// The file and folder choosers.
class Chooser {
public:
    virtual ~Chooser() = default;
    // The chosen folder's path (no separator added), or nothing when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* owner, const QString& title) = 0;
    // The chosen file's full path; when cancelled, the initial file name comes back unchanged.
    virtual QString chooseFile(QWidget* owner, const QString& title, const QString& initialFolder,
                               const QString& initialFile, const QStringList& filters)
        = 0;
};

inline const QString kTitle = QStringLiteral("Vantrel");

} // namespace tessark::dialogs
