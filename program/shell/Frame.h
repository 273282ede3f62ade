#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <array>

namespace tessark::shell {

// The frame: title, menu bar, toolbar and the client area holding the main window and the
// child dialogs. It keeps one fixed size.
class Frame : public QMainWindow {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);

    static constexpr int kWidth = 5180, kHeight = 6300;

    QMdiArea* area() const { return m_area; }
    QToolBar* toolbar;
    // Buttons by their index 1 to 7; 3 and 6 are separators.
    std::array<QAction*, 8> buttons{};

    // A child window of the frame: not shown until shown explicitly.
    QMdiSubWindow* addChild(QWidget* widget, bool withTitleBar);

signals:
    void toolbarClicked(int index);
    void closing();
    // Any change of the frame's size or window state.
    void resized();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QMdiArea* m_area;
};

} // namespace tessark::shell
