#pragma once

#include "scripttext/CompilerOptions.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessark::dialogs {

// "LIGHT Options of q3map2": every option the compiler lists for one stage, a row each with a
// tick box (its names and argument), a value cell where it takes one, and the compiler's text.
// Bound to a stage dialog's "More options" field: a ticked row is in the field with its value,
// and what the field holds shows ticked. Not modal, so that the stage dialog stays usable.
class CompilerOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn, DescriptionColumn };

    // Says it is asking the compiler until showOptions() is called.
    CompilerOptionsDialog(QLineEdit* field, const QString& stageCaption, const QString& compilerName,
        QWidget* parent = nullptr);

    void showOptions(std::vector<scripttext::CompilerOption> options);

    QTreeWidget* optionList() const { return m_list; }
    QLineEdit* filterField() const { return m_filter; }
    QLabel* note() const { return m_note; } // asking, or no options
    QPushButton* closeButton() const { return m_close; }
    // The row of the option that has `name` among its names; null when none has.
    QTreeWidgetItem* row(const QString& name) const;

private:
    void readField();
    void rowChanged(QTreeWidgetItem* item, int column);
    void filter(const QString& text);
    const scripttext::CompilerOption& optionOf(const QTreeWidgetItem* item) const;
    void writeField(const QString& text);

    QPointer<QLineEdit> m_field;
    QString m_compilerName;
    std::vector<scripttext::CompilerOption> m_options;
    QLineEdit* m_filter;
    QLabel* m_note;
    QTreeWidget* m_list;
    QPushButton* m_close;
    bool m_updating = false; // the rows are being set from the field, not by the user
};

} // namespace tessark::dialogs
