#pragma once

#include "TickBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <vector>

namespace tessark::dialogs {

// One row of a stage option dialog: a tick box and maybe its number field.
struct StageItem {
    const char* box;
    const char* caption;
    int left, top;
    const char* field = nullptr; // object name of the number field
    int fieldLeft = 0, fieldWidth = 0, maxLength = 0;
    bool disabled = false;
};

struct StageLayout {
    const char* objectName; // BSPForm, VISForm, LIGHTForm, VLIGHTForm
    const char* caption;
    int clientWidth, clientHeight; // twips
    int outerWidth, outerHeight;   // twips, as the opener sets them
    std::vector<StageItem> items;
    int buttonsTop, okLeft, cancelLeft;
    bool tooltips;
    bool centreOnFirstLoad;
};

const StageLayout& bspLayout();
const StageLayout& visLayout();
const StageLayout& lightLayout();
const StageLayout& vlightLayout();

// The tool tip of a box caption in the dialogs that carry tips; empty when it has none.
QString stageToolTip(const QString& caption);

// "BSP Options", "VIS Options", "LIGHT Options", "VLIGHT Options": tick boxes, number fields and
// "&Ok" / "&Cancel". What the buttons do (save or reload, enable the main window) is the opener's.
class StageDialog : public QWidget {
    Q_OBJECT
public:
    StageDialog(const StageLayout& layout, QWidget* parent = nullptr);

    const StageLayout& layout() const { return m_layout; }
    TickBox* box(const char* name) const;
    QLineEdit* field(const char* name) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void okClicked();
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const StageLayout& m_layout;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace tessark::dialogs
