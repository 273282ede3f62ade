#pragma once

#include "dialogs/BotFileDialog.h"
#include "dialogs/Chooser.h"
#include "dialogs/GameDialog.h"
#include "dialogs/InfoWaitBox.h"
#include "dialogs/PathsDialog.h"
#include "dialogs/Presenter.h"
#include "dialogs/ReportViewer.h"
#include "dialogs/StageDialog.h"
#include "settings/Model.h"
#include "shell/Frame.h"
#include "shell/MainWindow.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

namespace tessark::shell {

// The program's windows: the frame, the main window and the dialogs, each made by its first use
// and bound to the settings model, and where they show. What their clicks run is the program's:
// each window is announced once, when made, for the program to wire.
class Windows : public QObject {
    Q_OBJECT
public:
    Windows(settings::Model& model, dialogs::Presenter& presenter, dialogs::Chooser& chooser);
    ~Windows() override;

    Frame& frame();
    // Whether the frame was ever shown, minimised included.
    bool frameShown() const { return m_frame && m_frame->wasShown(); }
    MainWindow& mainWindow();
    MainWindow* loadedMainWindow() const { return m_mainWindow; } // nullptr: not made yet
    QMdiSubWindow& mainWindowChild();
    dialogs::StageDialog& stage(settings::Stage stage);
    dialogs::GameDialog& gameDialog();
    dialogs::PathsDialog& pathsDialog();
    // The bot-file dialog lives between its loading and its closing; nullptr when not loaded.
    dialogs::BotFileDialog* botFileDialog() const { return m_botFileDialog; }
    dialogs::BotFileDialog& loadBotFileDialog();
    void closeBotFileDialog();
    dialogs::InfoWaitBox& infoWaitBox();
    dialogs::ReportViewer* reportViewer() const { return m_viewer; }
    // Every opening starts from a freshly made, empty viewer.
    dialogs::ReportViewer& openViewer(const QString& caption);
    // The main window's caption; the tray tip follows it.
    QString mainCaption() const;
    void setMainCaption(const QString& caption);

    // A message box of the program ("Vantrel"), owned by `owner` or the frame.
    void message(const QString& text, dialogs::Style style, QWidget* owner = nullptr);
    // The frame's child window that holds a dialog (made when first needed).
    QMdiSubWindow* childWindowOf(QWidget* widget);
    void showMainWindow();
    void setMainAndToolbarEnabled(bool enabled);
    // Shows a child dialog in front of the frame's other child windows; closing it brings the
    // main window back, enabled.
    void showChild(QWidget* dialog);
    void closeChild(QWidget* dialog);

signals:
    // A window was made (before its first showing): the program wires its clicks.
    void made(QWidget& window);

private:
    void centreOnFrame(QWidget* dialog);

    settings::Model& m_model;
    dialogs::Presenter& m_presenter;
    dialogs::Chooser& m_chooser;
    std::unique_ptr<Frame> m_frame;
    MainWindow* m_mainWindow = nullptr;
    QMdiSubWindow* m_mainWindowChild = nullptr;
    std::array<dialogs::StageDialog*, settings::kStageCount> m_stages {};
    dialogs::GameDialog* m_gameDialog = nullptr;
    dialogs::PathsDialog* m_pathsDialog = nullptr;
    QPointer<dialogs::BotFileDialog> m_botFileDialog;
    dialogs::InfoWaitBox* m_infoWait = nullptr;
    QPointer<dialogs::ReportViewer> m_viewer;
    QHash<QWidget*, bool> m_centred; // child dialogs that centre themselves on first load
};

} // namespace tessark::shell
