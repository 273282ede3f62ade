#pragma once

#include <QListWidget>
#include <QStringList>

namespace tessark::dialogs {

// Patterns separated by ";", matched without regard to letter case.
bool matchesPattern(const QString& fileName, const QString& pattern);
// The plain files of `folder` that match, sorted without regard to case.
QStringList listFiles(const QString& folder, const QString& pattern);

// The files of one folder matching a pattern.
class FileList : public QListWidget {
    Q_OBJECT
public:
    FileList(const QString& objectName, QWidget* parent);

    QString path() const { return m_path; }
    // Throws Failure when the folder does not exist; the list keeps its old folder then.
    void setPath(const QString& folder);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    void refresh();

    // The selected file's name, empty when none is selected.
    QString fileName() const;
    // A full path moves the list to its folder and selects the file; a bare name selects it
    // in the current folder. Throws Failure when the folder or the file is not there.
    void setFileName(const QString& name);

signals:
    // The user picked a file (mouse or keys); not emitted for selections made by code.
    void fileClicked();

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    bool m_byCode = false;
};

} // namespace tessark::dialogs
