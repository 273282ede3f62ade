#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <array>

namespace tessark::shell {

// The toolbar's buttons by their place; 3 and 6 are separators.
enum class ToolbarButton { Build = 1, PlayMap = 2, BspInfo = 4, ViewLog = 5, Exit = 7 };

// The frame: title, menu bar, toolbar and the client area holding the main window and the
// child dialogs. It keeps one fixed size.
class Frame : public QMainWindow {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);

    static constexpr int kWidth = 5180, kHeight = 6300;

    QMdiArea* area() const { return m_area; }
    QToolBar* toolbar() const { return m_toolbar; }
    QAction* button(ToolbarButton button) const { return m_buttons[static_cast<std::size_t>(button)]; }

    // A child window of the frame: not shown until shown explicitly. A widget made inside a
    // childWindow() is placed in that one, any other in a new one.
    QMdiSubWindow* addChild(QWidget* widget, bool withTitleBar);
    // An empty child window for a widget to be made in: moving a finished window of many
    // controls into one costs more than making it there.
    QMdiSubWindow* childWindow(bool withTitleBar);
    // Whether the frame was ever shown, minimised included.
    bool wasShown() const { return m_shown; }

signals:
    void toolbarClicked(ToolbarButton button);
    void closing();
    // Any change of the frame's size or window state.
    void resized();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QMdiArea* m_area;
    QToolBar* m_toolbar;
    std::array<QAction*, 8> m_buttons {}; // by place, separators included
    bool m_shown = false;
};

} // namespace tessark::shell
