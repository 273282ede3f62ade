#pragma once

#include "common/Result.h"
#include "folders/FolderListings.h"

#include "dialogs/RowListView.h"

#include <vector>

namespace tessark::dialogs {

class FileRows;

// The files of one folder matching a pattern. A view over a list of names: a folder of
// thousands of files makes no widget item per file, and a refresh changes only the rows of the
// files that came or went since the last one.
class FileList : public RowListView {
    Q_OBJECT
public:
    FileList(const QString& objectName, QWidget* parent);

    QString path() const { return m_path; }
    // Fails when the folder does not exist; the list keeps its old folder then.
    Status setPath(const QString& folder);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern, platform::Look look = platform::Look::Quick);
    // Both at once, reading the folder once (fails as setPath does).
    Status setPathAndPattern(const QString& folder, const QString& pattern);
    // Exact: what the folder holds now, as a user's refresh asks.
    void refresh(platform::Look look = platform::Look::Quick);

    int count() const;
    QString text(int row) const;
    // Makes `row` the current and selected one (-1: none), as a user's pick would.
    void setCurrentRow(int row);

    // The selected file's name, empty when none is selected. A name that is no UTF-8 holds
    // replacement characters, and names no file.
    QString fileName() const;
    // False when the selected file's name is no UTF-8.
    bool fileNameDecodes() const;
    // A full path moves the list to its folder and selects the file; a bare name selects it
    // in the current folder. Fails when the folder or the file is not there.
    Status setFileName(const QString& name);

signals:
    // The user picked a file (mouse or keys); not emitted for selections made by code.
    void fileClicked();

private:
    void showWhole(std::vector<platform::ListedFile> now);
    bool updateRows(const std::vector<platform::ListedFile>& now);
    void applyChanges(const std::vector<platform::FileChange>& changes);
    int rowOf(const QString& name) const;
    int rowOf(const platform::ListedFile& file) const;
    const platform::ListedFile* selectedFile() const;

    FileRows* m_rows;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    // What the rows show: the folder's listing as of this generation, for this folder and pattern.
    quint64 m_generation = 0;
    QString m_shownPath, m_shownPattern;
    bool m_byCode = false;
};

} // namespace tessark::dialogs
