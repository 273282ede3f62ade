#pragma once

#include "dialogs/OptionWidgets.h"

#include <QPushButton>
#include <QWidget>

#include <vector>

namespace tessark::dialogs {

struct StageLayout {
    const char* objectName;
    const char* caption;
    const scripttext::OptionTable& options; // a tick box per row, placed as the row says
    int clientWidth, clientHeight; // twips
    int buttonsTop, okLeft, cancelLeft;
    bool centreOnFirstLoad;
};

const StageLayout& bspLayout();
const StageLayout& visLayout();
const StageLayout& lightLayout();
const StageLayout& vlightLayout();

// "BSP Options", "VIS Options", "LIGHT Options", "VLIGHT Options": tick boxes, number fields and
// "&Ok" / "&Cancel". What the buttons do (save or reload, enable the main window) is the opener's.
// A box is named by its flag ("threads"), its field by the box's name and "Value".
class StageDialog : public QWidget {
    Q_OBJECT
public:
    StageDialog(const StageLayout& layout, QWidget* parent = nullptr);

    const StageLayout& layout() const { return m_layout; }
    // By the rows of layout().options.
    const std::vector<OptionWidgets>& rows() const { return m_rows; }
    QLineEdit* moreOptions() const { return m_more.field; }
    QPushButton* allOptionsButton() const { return m_more.listButton; }
    TickBox* box(const char* name) const;
    QLineEdit* field(const char* name) const;
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void okClicked();
    void cancelClicked();
    void allOptionsClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const StageLayout& m_layout;
    std::vector<OptionWidgets> m_rows;
    MoreOptions m_more;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace tessark::dialogs
