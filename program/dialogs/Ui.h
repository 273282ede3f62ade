#pragma once

#include "Presenter.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tessark::dialogs {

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
