#pragma once

#include <QListView>
#include <QRegularExpression>
#include <QStringList>
#include <QStringListModel>

#include <vector>

namespace tessark::dialogs {

// Wildcard patterns separated by ";", matched without regard to letter case; compiled once.
class FilePattern {
public:
    explicit FilePattern(const QString& pattern);
    bool matches(const QString& fileName) const;
    // The same, given the name in lower case too.
    bool matches(const QString& fileName, const QString& lowerName) const;

private:
    struct Part {
        QString suffix;           // "*.map": the name ends with ".map" (the usual case, no expression)
        bool asciiSuffix = false; // then lower case compares as well as case folding
        bool any = false;         // "*"
        QRegularExpression other; // anything else
    };
    std::vector<Part> m_parts;
};

bool matchesPattern(const QString& fileName, const QString& pattern);
// The plain files of `folder` that match, sorted without regard to case (ties by case).
// Hidden files are left out.
QStringList listFiles(const QString& folder, const QString& pattern);
// Starts reading `folder` on a thread of its own, for a list that will show it soon.
void readFolderAhead(const QString& folder);

// A file a list shows, with its name in lower case (the list's order is by that, then by case).
struct Entry {
    QString name, lower;
};

// The files of one folder matching a pattern. A view over a list of names: a folder of
// thousands of files makes no widget item per file.
class FileList : public QListView {
    Q_OBJECT
public:
    FileList(const QString& objectName, QWidget* parent);

    QString path() const { return m_path; }
    // Throws Failure when the folder does not exist; the list keeps its old folder then.
    void setPath(const QString& folder);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    // Both at once, reading the folder once (throws as setPath does).
    void setPathAndPattern(const QString& folder, const QString& pattern);
    void refresh();

    int count() const;
    QString text(int row) const;
    int currentRow() const;
    // Makes `row` the current and selected one (-1: none), as a user's pick would.
    void setCurrentRow(int row);

    // The selected file's name, empty when none is selected.
    QString fileName() const;
    // A full path moves the list to its folder and selects the file; a bare name selects it
    // in the current folder. Throws Failure when the folder or the file is not there.
    void setFileName(const QString& name);

signals:
    // The user picked a file (mouse or keys); not emitted for selections made by code.
    void fileClicked();

private:
    bool updateRows(const std::vector<Entry>& now);
    int rowOf(const QString& name) const;

    QStringListModel* m_model;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    std::vector<Entry> m_shown; // what the list holds, in its order
    bool m_byCode = false;
};

} // namespace tessark::dialogs
