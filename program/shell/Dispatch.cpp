// The menus' and the toolbar's dispatch: what each entry and button runs.
#include "shell/Vantrel.h"

#include "settings/SectionLoaders.h"
#include "shell/BuildCommands.h"

namespace tessark::shell {

// Ties the signals of `f` and its controls to this object. Qt drops a connection when its sender
// or receiver is destroyed, so a newly made main window must be wired too before its menus and
// buttons reach these handlers.
void Vantrel::wireMainWindow(MainWindow& f)
{
    // The button sits on the frame's toolbar, not on `f`, and Frame's constructor leaves it
    // disabled until this signal arrives with true.
    connect(&f, &MainWindow::bspInfoEnabled, this,
        [this](bool on) { m_windows.frame().button(ToolbarButton::BspInfo)->setEnabled(on); });
    connect(&f, &MainWindow::mapClicked, this, &Vantrel::mapClicked);
    connect(&f, &MainWindow::basicAasClicked, this, [this] {
        // Reload the bot-file settings into an open bot-file dialog, discarding its unsaved edits.
        if (m_windows.botFileDialog())
            (void)settings::load(settings::Routine::Bspc, store(), m_model, settings::OnBadValue::Skip);
    });
    connect(f.optionsButton(settings::Stage::Bsp), &QPushButton::clicked, this,
        [this] { openStageOptions(Stage::Bsp); });
    connect(f.optionsButton(settings::Stage::Vis), &QPushButton::clicked, this,
        [this] { openStageOptions(Stage::Vis); });
    connect(f.optionsButton(settings::Stage::Light), &QPushButton::clicked, this,
        [this] { openStageOptions(Stage::Light); });
    connect(f.optionsButton(settings::Stage::Vlight), &QPushButton::clicked, this,
        [this] { openStageOptions(Stage::Vlight); });
    connect(f.botOptions(), &QPushButton::clicked, this, &Vantrel::openBotFileDialog);
    connect(f.action(shell::MenuAction::GameSettings), &QAction::triggered, this, &Vantrel::openGameDialog);
    connect(f.action(shell::MenuAction::ProgramSettings), &QAction::triggered, this,
        &Vantrel::openProgramSettings);
    connect(f.action(shell::MenuAction::Exit), &QAction::triggered, this, &Vantrel::exitFromMenu);
    // The lambda fixes the argument: connected directly, the action's own checked flag would
    // arrive as `faq`.
    connect(
        f.action(shell::MenuAction::HelpContents), &QAction::triggered, this, [this] { showHelp(false); });
    connect(f.action(shell::MenuAction::Faq), &QAction::triggered, this, [this] { showHelp(true); });
    connect(f.action(shell::MenuAction::About), &QAction::triggered, this, [this] { help().showAbout(); });
    using enum BuildMenuItem;
    // `item` is captured by value, since the loop variable is gone by the time a click comes.
    // Separator is left out because it runs nothing.
    for (BuildMenuItem item : { Restore, View, Build, PlayMap, Exit })
        connect(f.buildMenuItem(item), &QAction::triggered, this, [this, item] { buildMenuClicked(item); });
}

void Vantrel::buildSelected(const BuildRequest& request)
{
    // Only the editor's map can fail to be selected; these builds take the list's selection.
    [[maybe_unused]] const Status built = m_builds->build(request);
    // Checks in debug builds only; where Q_ASSERT compiles to nothing `built` goes unread, hence
    // its attribute.
    Q_ASSERT(built.ok());
}

void Vantrel::toolbarClicked(ToolbarButton button)
{
    switch (button) {
    case ToolbarButton::Build:
        // No owner is named here, while the build menu's Build names the main window and leaves
        // `minimize` at its default.
        buildSelected({ .noMapMessage = QStringLiteral("Please select a file to compile."),
            .minimize = Minimize::BeforeWriting });
        break;
    case ToolbarButton::PlayMap:
        m_builds->playMap(nullptr, true);
        break;
    case ToolbarButton::BspInfo:
        bspInfo();
        break;
    case ToolbarButton::ViewLog:
        viewLog();
        break;
    case ToolbarButton::Exit:
        // Saving comes before end(). The build menu's Exit differs: it passes false and unloads
        // the main window instead.
        saveSections(true);
        end();
        break;
    }
}

void Vantrel::buildMenuClicked(BuildMenuItem item)
{
    switch (item) {
    case BuildMenuItem::Restore:
        // The frame is brought back before the tray icon goes, so the user is not left with
        // neither of them to click.
        m_windows.frame().showNormal();
        m_windows.frame().show();
        m_tray.removeIcon();
        break;
    case BuildMenuItem::View:
        buildSelected({ .noMapMessage = QStringLiteral("Please select a file to view batch file."),
            .edit = true,
            .owner = &m_windows.mainWindow() });
        break;
    case BuildMenuItem::Build:
        buildSelected({ .noMapMessage = QStringLiteral("Please select a file to compile."),
            .owner = &m_windows.mainWindow() });
        break;
    case BuildMenuItem::PlayMap:
        m_builds->playMap(&m_windows.mainWindow(), false);
        break;
    case BuildMenuItem::Exit:
        saveSections(false);
        unloadMainWindow();
        break;
    case BuildMenuItem::Separator:
        break;
    }
}

// Makes the help commands on first use and keeps them for later calls. The main window goes in as
// a callback, so it is looked up at each use and not fixed when the context is built.
HelpCommands& Vantrel::help()
{
    if (!m_help) {
        m_help = std::make_unique<HelpCommands>(HelpCommands::Context { launcher(), presenter(),
            m_services.programFolder, [this]() -> QWidget& { return m_windows.mainWindow(); },
            [this] { m_windows.showMainWindow(); } });
    }
    return *m_help;
}

void Vantrel::showHelp(bool faq)
{
    help().showHelp(faq);
}

} // namespace tessark::shell
