#include "Vantrel.h"

#include "BuildCommands.h"

#include "Failure.h"
#include "FrameRules.h"
#include "Look.h"
#include "KeyTable.h"
#include "SectionLoaders.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

namespace tessark::shell {

using dialogs::Style;
using dialogs::TickBox;
using dialogs::tw;

// The controls behind the settings keys: an option's by its row in its dialog, any other by the
// owner window and the object name.
class Vantrel::FormControls : public settings::Controls {
public:
    explicit FormControls(Vantrel& app)
        : m_app(app)
    {
    }

    void putBox(const settings::KeyDef& key, qint16 value) override { tickBox(key)->setValue(value); }

    void putFlag(const settings::KeyDef& key, bool value) override
    {
        QObject* control = find(key);
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setChecked(value);
        } else if (auto* button = qobject_cast<QRadioButton*>(control)) {
            if (value) {
                // Setting an option button runs its click reaction, also when it was set already.
                button->setChecked(true);
                emit button->clicked(true);
            } else if (button->isChecked()) {
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
        } else {
            throw Failure(QStringLiteral("No flag control %1").arg(QString::fromLatin1(key.control)));
        }
    }

    void putText(const settings::KeyDef& key, const QString& value) override
    {
        QObject* control = key.option >= 0 ? option(key).field : find(key);
        if (auto* field = qobject_cast<QLineEdit*>(control))
            field->setText(value);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setEditText(value);
        else
            throw Failure(QStringLiteral("No text control %1").arg(QString::fromLatin1(key.control)));
    }

    qint16 box(const settings::KeyDef& key) override { return qint16(tickBox(key)->value()); }

    bool flag(const settings::KeyDef& key) override
    {
        QObject* control = find(key);
        if (auto* action = qobject_cast<QAction*>(control))
            return action->isChecked();
        return as<QRadioButton>(key)->isChecked();
    }

    QString text(const settings::KeyDef& key) override
    {
        if (key.owner == settings::Owner::Shared) {
            const QLatin1String name(key.control);
            if (name == QLatin1String("Version"))
                return QString::fromLatin1(settings::kVersion);
            if (name == QLatin1String("GamePath"))
                return m_app.shared.GamePath;
            if (name == QLatin1String("Q3mapPath"))
                return m_app.shared.Q3mapPath;
            return m_app.shared.BspcPath;
        }
        QObject* control = key.option >= 0 ? option(key).field : find(key);
        if (auto* field = qobject_cast<QLineEdit*>(control))
            return field->text();
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        return as<dialogs::FileList>(key)->fileName();
    }

    void gameKeysLoaded() override { m_app.shared.GameArgs = m_app.gameArgsOfDialog(scripttext::GameArgsVariant::Startup); }

private:
    QWidget* owner(settings::Owner owner)
    {
        using enum settings::Owner;
        switch (owner) {
        case MainWindow:
            return &m_app.mainWindow();
        case BSPForm:
            return &m_app.stage(Stage::Bsp);
        case VISForm:
            return &m_app.stage(Stage::Vis);
        case LIGHTForm:
            return &m_app.stage(Stage::Light);
        case VLIGHTForm:
            return &m_app.stage(Stage::Vlight);
        case BotFileDialog:
            return &m_app.loadBotFileDialog();
        case GameDialog:
            return &m_app.gameDialog();
        case Shared:
            break;
        }
        return nullptr;
    }

    const dialogs::OptionWidgets& option(const settings::KeyDef& key)
    {
        const auto row = static_cast<std::size_t>(key.option);
        using enum settings::Owner;
        switch (key.owner) {
        case BSPForm:
            return m_app.stage(Stage::Bsp).rows().at(row);
        case VISForm:
            return m_app.stage(Stage::Vis).rows().at(row);
        case LIGHTForm:
            return m_app.stage(Stage::Light).rows().at(row);
        case VLIGHTForm:
            return m_app.stage(Stage::Vlight).rows().at(row);
        case BotFileDialog:
            return m_app.loadBotFileDialog().rows().at(row);
        default:
            break;
        }
        throw Failure(QStringLiteral("No options in the window of %1").arg(QString::fromLatin1(key.key)));
    }

    TickBox* tickBox(const settings::KeyDef& key)
    {
        return key.option >= 0 ? option(key).box : as<TickBox>(key);
    }

    QObject* find(const settings::KeyDef& key)
    {
        QWidget* form = owner(key.owner);
        QObject* control = form ? form->findChild<QObject*>(QString::fromLatin1(key.control)) : nullptr;
        if (!control)
            throw Failure(QStringLiteral("No control %1").arg(QString::fromLatin1(key.control)));
        return control;
    }

    template <typename T> T* as(const settings::KeyDef& key)
    {
        auto* control = qobject_cast<T*>(find(key));
        if (!control)
            throw Failure(QStringLiteral("Control %1 has another kind").arg(QString::fromLatin1(key.control)));
        return control;
    }

    Vantrel& m_app;
};

Vantrel::Vantrel(Services services)
    : m_services(std::move(services))
    , m_controls(std::make_unique<FormControls>(*this))
    , m_builds(std::make_unique<BuildCommands>(*this))
{
}

Vantrel::~Vantrel()
{
    // Dialogs that were loaded but never shown have no place in the frame yet.
    for (QWidget* w : std::initializer_list<QWidget*>{m_stages[0], m_stages[1], m_stages[2], m_stages[3], m_gameDialog, m_pathsDialog})
        if (w && !w->parentWidget())
            delete w;
    delete m_botFileDialog;
    delete m_viewer;
    delete m_infoWait;
    m_help.reset();
}

settings::Controls& Vantrel::controls() { return *m_controls; }

Frame& Vantrel::frame()
{
    if (!m_frame) {
        m_frame = std::make_unique<Frame>();
        connect(m_frame.get(), &Frame::toolbarClicked, this, &Vantrel::toolbarClicked);
        connect(m_frame.get(), &Frame::closing, this, &Vantrel::unloadMainWindow);
        // Queued: the frame cannot be hidden from inside its own state change.
        connect(m_frame.get(), &Frame::resized, this, &Vantrel::frameResized, Qt::QueuedConnection);
        m_frame->setWindowIcon(programIcon());
    }
    return *m_frame;
}

MainWindow& Vantrel::mainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new MainWindow;
        m_mainWindow->setWindowIcon(programIcon());
        m_mainWindowChild = frame().addChild(m_mainWindow, false);
        m_mainWindowChild->setGeometry(0, 0, tw(MainWindow::kWidth), tw(MainWindow::kHeight));
        for (QMenu* menu : {m_mainWindow->optionsMenu, m_mainWindow->buildMenu, m_mainWindow->helpMenu})
            frame().menuBar()->addMenu(menu);
        wireMainWindow();
    }
    return *m_mainWindow;
}

QMdiSubWindow& Vantrel::mainWindowChild()
{
    mainWindow();
    return *m_mainWindowChild;
}

void Vantrel::wireMainWindow()
{
    MainWindow& f = *m_mainWindow;
    connect(&f, &MainWindow::bspInfoEnabled, this, [this](bool on) { frame().buttons[4]->setEnabled(on); });
    connect(&f, &MainWindow::mapClicked, this, &Vantrel::mapClicked);
    connect(&f, &MainWindow::basicAasClicked, this, [this] {
        // Reload the bot-file settings into an open bot-file dialog, discarding its unsaved edits.
        if (m_botFileDialog)
            settings::load(settings::Routine::Bspc, store(), controls(), settings::OnBadValue::Skip);
    });
    connect(f.bspOptions, &QPushButton::clicked, this, [this] { openStageOptions(Stage::Bsp); });
    connect(f.visOptions, &QPushButton::clicked, this, [this] { openStageOptions(Stage::Vis); });
    connect(f.lightOptions, &QPushButton::clicked, this, [this] { openStageOptions(Stage::Light); });
    connect(f.vlightOptions, &QPushButton::clicked, this, [this] { openStageOptions(Stage::Vlight); });
    connect(f.botOptions, &QPushButton::clicked, this, &Vantrel::openBotFileDialog);
    connect(f.gameSettings, &QAction::triggered, this, &Vantrel::openGameDialog);
    connect(f.programSettings, &QAction::triggered, this, &Vantrel::openProgramSettings);
    connect(f.exitProgram, &QAction::triggered, this, &Vantrel::exitFromMenu);
    connect(f.helpContents, &QAction::triggered, this, [this] { showHelp(false); });
    connect(f.faq, &QAction::triggered, this, [this] { showHelp(true); });
    connect(f.about, &QAction::triggered, this, &Vantrel::showAbout);
    for (int i = 0; i < int(f.buildMenuItems.size()); ++i)
        connect(f.buildMenuItems[i], &QAction::triggered, this, [this, i] { buildMenuClicked(i); });
}

dialogs::StageDialog& Vantrel::stage(Stage s)
{
    auto& slot = m_stages[static_cast<std::size_t>(s)];
    if (!slot) {
        static const dialogs::StageLayout* layouts[] = {&dialogs::bspLayout(), &dialogs::visLayout(),
                                                        &dialogs::lightLayout(), &dialogs::vlightLayout()};
        slot = new dialogs::StageDialog(*layouts[static_cast<std::size_t>(s)]);
        m_centred[slot] = slot->layout().centreOnFirstLoad;
        connect(slot, &dialogs::StageDialog::okClicked, this, [this, s] { stageOk(s); });
        connect(slot, &dialogs::StageDialog::cancelClicked, this, [this, s] { stageCancel(s); });
    }
    return *slot;
}

dialogs::GameDialog& Vantrel::gameDialog()
{
    if (!m_gameDialog) {
        m_gameDialog = new dialogs::GameDialog;
        m_centred[m_gameDialog] = true;
        connect(m_gameDialog, &dialogs::GameDialog::okClicked, this, &Vantrel::gameDialogOk);
        connect(m_gameDialog, &dialogs::GameDialog::cancelClicked, this, &Vantrel::gameDialogCancel);
    }
    return *m_gameDialog;
}

dialogs::PathsDialog& Vantrel::pathsDialog()
{
    if (!m_pathsDialog) {
        m_pathsDialog = new dialogs::PathsDialog(m_services.chooser);
        m_pathsDialog->setPaths(shared.GamePath, shared.Q3mapPath, shared.BspcPath);
        connect(m_pathsDialog, &dialogs::PathsDialog::okClicked, this, &Vantrel::pathsOk);
        connect(m_pathsDialog, &dialogs::PathsDialog::endClicked, this, &Vantrel::end);
        connect(m_pathsDialog, &dialogs::PathsDialog::cancelClicked, this, [this] { closeChild(m_pathsDialog); });
    }
    return *m_pathsDialog;
}

dialogs::BotFileDialog& Vantrel::loadBotFileDialog()
{
    if (!m_botFileDialog) {
        m_botFileDialog = new dialogs::BotFileDialog(m_services.chooser);
        m_botFileDialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        m_botFileDialog->setWindowIcon(mainWindow().windowIcon());
        connect(m_botFileDialog, &dialogs::BotFileDialog::buildClicked, this, [this] { m_builds->botFileBuild(); });
        connect(m_botFileDialog, &dialogs::BotFileDialog::closeClicked, this, [this] { botFileDialogClose(true); });
        connect(m_botFileDialog, &dialogs::BotFileDialog::closedByBox, this, [this] { botFileDialogClose(false); });
        // Modes first (the table's order), so their enabling rules run before the boxes load.
        settings::load(settings::Routine::Bspc, store(), controls(), settings::OnBadValue::Skip);
        const QString folder = mainWindow().mapList->path();
        if (!folder.isEmpty()) {
            try {
                m_botFileDialog->bspList->setPath(folder);
            } catch (const Failure&) {
                // The map folder went away: the list stays empty.
            }
        }
    }
    return *m_botFileDialog;
}

QString Vantrel::gameMapsFolder()
{
    const auto& d = gameDialog();
    return gameSubfolder(shared.GamePath, d.fsGame->value() == 1 ? d.gameName->text() : QStringLiteral("baseq3"));
}

QString Vantrel::gameArgsOfDialog(scripttext::GameArgsVariant variant)
{
    const auto& d = gameDialog();
    return scripttext::gameArgs({d.svPure->value(), d.fsGame->value(), d.botEnable->value(), d.devmap->value(), d.gameName->text()},
                           variant);
}

// ---- windows ----------------------------------------------------------------------------------

QString Vantrel::mainCaption() const { return m_mainWindow ? m_mainWindow->windowTitle() : MainWindow::kCaption; }

void Vantrel::setMainCaption(const QString& caption) { mainWindow().setWindowTitle(caption); }

void Vantrel::message(const QString& text, Style style, QWidget* owner)
{
    m_services.presenter.message(owner ? owner : static_cast<QWidget*>(&frame()), text, style);
}

void Vantrel::end() { m_services.endProgram(); }

QMdiSubWindow* Vantrel::childWindowOf(QWidget* widget)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        return sub;
    // A dialog gets its place in the frame when first shown: making the frame's child windows
    // for dialogs that the start-up only loads would slow every start.
    QMdiSubWindow* sub = frame().addChild(widget, true);
    if (m_centred.value(widget))
        centreOnFrame(widget);
    return sub;
}

void Vantrel::showMainWindow()
{
    QMdiSubWindow& sub = mainWindowChild();
    frame().show();
    sub.show();
    sub.raise();
    frame().area()->setActiveSubWindow(&sub);
}

void Vantrel::setMainAndToolbarEnabled(bool enabled)
{
    mainWindow().setEnabled(enabled);
    frame().toolbar->setEnabled(enabled);
    // The main window's menus go with it.
    for (QMenu* menu : {m_mainWindow->optionsMenu, m_mainWindow->buildMenu, m_mainWindow->helpMenu})
        menu->menuAction()->setEnabled(enabled);
}

void Vantrel::showChild(QWidget* dialog)
{
    frame().show();
    QMdiSubWindow* sub = childWindowOf(dialog);
    sub->show();
    sub->raise();
    frame().area()->setActiveSubWindow(sub);
    dialog->setFocus();
}

void Vantrel::closeChild(QWidget* dialog)
{
    childWindowOf(dialog)->hide();
    setMainAndToolbarEnabled(true);
    showMainWindow();
}

void Vantrel::centreOnFrame(QWidget* dialog)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    const QSize frameSize = frame().size();
    sub->move(frameSize.width() / 2 - sub->width() / 2, qMax(0, frameSize.height() / 2 - sub->height() / 2));
}

void Vantrel::openStageOptions(Stage s)
{
    dialogs::StageDialog& d = stage(s);
    setMainAndToolbarEnabled(false);
    if (s == Stage::Bsp) {
        // The BSP dialog lands on the Options button's own Top and Left.
        const QPushButton* options = mainWindow().bspOptions;
        childWindowOf(&d)->move(options->x(), options->y());
    }
    showChild(&d);
}

void Vantrel::stageOk(Stage s)
{
    static constexpr settings::Routine routines[] = {settings::Routine::Bsp, settings::Routine::Vis,
                                                     settings::Routine::Light, settings::Routine::Vlight};
    try {
        settings::save(routines[static_cast<std::size_t>(s)], store(), controls());
    } catch (const Failure& f) {
        message(f.message(), Style::Plain, &stage(s));
        return;
    }
    closeChild(&stage(s));
}

void Vantrel::stageCancel(Stage s)
{
    static constexpr settings::Routine routines[] = {settings::Routine::Bsp, settings::Routine::Vis,
                                                     settings::Routine::Light, settings::Routine::Vlight};
    settings::load(routines[static_cast<std::size_t>(s)], store(), controls(), settings::OnBadValue::Skip);
    closeChild(&stage(s));
}

void Vantrel::openGameDialog()
{
    dialogs::GameDialog& d = gameDialog();
    setMainAndToolbarEnabled(false);
    showChild(&d);
}

void Vantrel::gameDialogOk()
{
    auto& d = gameDialog();
    try {
        settings::Store::Batch batch(store());
        for (const char* key : {"devmap", "sv_pure", "fs_game", "bot_enable", "gamename"})
            settings::saveKey(settings::keyDef("MAIN", key), store(), controls());
        batch.commit();
    } catch (const Failure& f) {
        message(f.message(), Style::Plain, &d);
        return;
    }
    try {
        shared.GameArgs = gameArgsOfDialog(scripttext::GameArgsVariant::Ok);
        const QString folder = gameMapsFolder();
        MainWindow& f = mainWindow();
        if (f.mapList->path() != folder) {
            f.mapList->setPath(folder);
            f.mapList->setPattern(f.fileType->currentText());
            f.mapList->refresh();
        }
    } catch (const Failure&) {
        message(QStringLiteral("Invalid game folder or missing maps folder"), Style::Plain, &d);
        return;
    }
    closeChild(&d);
}

void Vantrel::gameDialogCancel()
{
    std::vector<const settings::KeyDef*> keys;
    for (const char* key : {"devmap", "sv_pure", "fs_game", "gamename"})
        keys.push_back(&settings::keyDef("MAIN", key));
    settings::loadKeys(keys, store(), controls(), settings::OnBadValue::Skip);
    closeChild(&gameDialog());
}

void Vantrel::openProgramSettings()
{
    dialogs::PathsDialog& d = pathsDialog();
    setMainAndToolbarEnabled(false);
    QMdiSubWindow* sub = childWindowOf(&d);
    sub->move((frame().width() - sub->width()) / 2, qMax(0, (frame().height() - sub->height()) / 2));
    showChild(&d);
    d.useMenuMode();
    d.setPaths(shared.GamePath, shared.Q3mapPath, shared.BspcPath);
}

void Vantrel::pathsOk()
{
    dialogs::PathsDialog& d = pathsDialog();
    try {
        shared.GamePath = d.gameFolder->text();
        shared.MapsPath = gameSubfolder(shared.GamePath, QStringLiteral("baseq3"));
        shared.Q3mapPath = d.mapCompiler->text();
        shared.BspcPath = d.botCompiler->text();
        m_builds->compilerPathKnown();
        MainWindow& f = mainWindow();
        if (f.mapList->fileName().isEmpty())
            f.mapList->setPath(shared.MapsPath);
        childWindowOf(&d)->hide();
        setMainAndToolbarEnabled(true);
        mainWindowChild().move(0, 0);
        showMainWindow();
    } catch (const Failure&) {
        message(QStringLiteral("Please select a valid Quake3 game folder. Folder must contain a BASEQ3\\MAPS folder"),
                Style::Exclamation, &d);
        return;
    }
    try {
        settings::Store::Batch batch(store());
        store().saveSetting(QStringLiteral("MAIN"), QStringLiteral("Version"), QString::fromLatin1(settings::kVersion));
        store().saveSetting(QStringLiteral("MAIN"), QStringLiteral("Quake3path"), shared.GamePath);
        store().saveSetting(QStringLiteral("MAIN"), QStringLiteral("Q3map.exe"), shared.Q3mapPath);
        store().saveSetting(QStringLiteral("MAIN"), QStringLiteral("Bspc.exe"), shared.BspcPath);
        batch.commit();
    } catch (const Failure& f) {
        message(f.message(), Style::Exclamation);
    }
}

void Vantrel::openBotFileDialog()
{
    dialogs::BotFileDialog& d = loadBotFileDialog();
    d.resize(tw(dialogs::BotFileDialog::kOuterWidth), tw(dialogs::BotFileDialog::kOuterHeight));
    d.show();
    d.raise();
    d.activateWindow();
}

void Vantrel::botFileDialogClose(bool save)
{
    if (save) {
        try {
            settings::save(settings::Routine::Bspc, store(), controls());
        } catch (const Failure& f) {
            message(f.message(), Style::Plain, m_botFileDialog);
            return;
        }
    }
    m_botFileDialog->hide();
    m_botFileDialog->deleteLater();
    m_botFileDialog = nullptr;
}

void Vantrel::mapClicked()
{
    loadBotFileDialog().bspList->refresh();
    frame().setWindowTitle(MainWindow::kCaption + QStringLiteral(" - ") + mainWindow().mapList->fileName());
}

// ---- builds -----------------------------------------------------------------------------------

void Vantrel::setTalkback(const QString& text)
{
    m_talkback = text;
    emit talkbackChanged(text);
}

void Vantrel::toolbarClicked(int index)
{
    switch (index) {
    case 1:
        m_builds->build(QStringLiteral("Please select a file to compile."), true, false, &frame());
        break;
    case 2:
        m_builds->playMap(true);
        break;
    case 4:
        bspInfo();
        break;
    case 5:
        viewLog();
        break;
    case 7:
        saveSections(true);
        end();
        break;
    default:
        break;
    }
}

void Vantrel::buildMenuClicked(int index)
{
    switch (index) {
    case 0:
        frame().showNormal();
        frame().show();
        removeTrayIcon();
        break;
    case 1:
        m_builds->build(QStringLiteral("Please select a file to view batch file."), false, true, &mainWindow());
        break;
    case 2:
        m_builds->build(QStringLiteral("Please select a file to compile."), false, false, &mainWindow());
        break;
    case 3:
        m_builds->playMap(false);
        break;
    case 5:
        saveSections(false);
        unloadMainWindow();
        break;
    default:
        break;
    }
}

// ---- frame and tray ---------------------------------------------------------------------------

void Vantrel::frameResized()
{
    if (!m_mainWindow)
        return;
    Frame& f = frame();
    const FrameState state = f.isMinimized()   ? FrameState::Minimized
                             : f.isMaximized() ? FrameState::Maximized
                                               : FrameState::Normal;
    const bool trayAvailable
        = m_services.trayAvailable ? m_services.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    const ResizeActions a
        = shell::frameResized(m_mainWindow->minimizeToTray->isChecked(), state, !m_mainWindow->mapList->fileName().isEmpty(), trayAvailable);
    const auto showTrayItems = [this](bool shown) {
        for (int i : {0, 4, 5})
            m_mainWindow->buildMenuItems[i]->setVisible(shown);
    };
    if (a.hideTrayItems)
        showTrayItems(false);
    if (a.snapSize)
        f.resize(tw(Frame::kWidth), tw(Frame::kHeight));
    if (a.setNormal)
        f.showNormal();
    if (a.noMapMessage)
        message(QStringLiteral("Please select a map file first."), Style::Exclamation, m_mainWindow);
    if (a.toTray) {
        f.hide();
        showTrayItems(true);
        AddTrayIcon();
    }
}

void Vantrel::minimizeFrame()
{
    frame().showMinimized();
    // Apply the resize rules now, so a frame bound for the tray is there before anything runs.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void Vantrel::AddTrayIcon()
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                trayMessage(515);
            else if (reason == QSystemTrayIcon::Context)
                trayMessage(517);
        });
    }
    m_tray->setIcon(mainWindow().windowIcon());
    m_tray->setToolTip(mainCaption().left(63));
    m_tray->show();
}

void Vantrel::removeTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

bool Vantrel::trayIconShown() const { return m_tray && m_tray->isVisible(); }

void Vantrel::trayMessage(int msg)
{
    TrayMessage = msg;
    // The message box and the menu run their own loops, in which the icon keeps reporting.
    if (TrayBusy)
        return;
    TrayBusy = true;
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{TrayBusy};
    MainWindow& f = mainWindow();
    if (TrayMessage == 515) {
        if (f.mapList->fileName().isEmpty()) {
            message(QStringLiteral("Please select a MAP file to compile."), Style::Exclamation, &f);
        } else if (m_builds->WriteBuildScript()) {
            m_builds->launchScript(BuildCommands::kScript, false, &f);
        }
    } else if (TrayMessage == 517) {
        f.buildMenu->setDefaultAction(f.buildMenuItems[0]);
        f.buildMenu->exec(QCursor::pos());
    }
}

// ---- BSP information and the log view --------------------------------------------------------

dialogs::InfoWaitBox& Vantrel::infoWaitBox()
{
    if (!m_infoWait) {
        m_infoWait = new dialogs::InfoWaitBox;
        m_infoWait->setWindowIcon(mainWindow().windowIcon());
        connect(m_infoWait->timer, &QTimer::timeout, this, &Vantrel::waitTimerFired);
    }
    return *m_infoWait;
}

void Vantrel::bspInfo()
{
    MainWindow& f = mainWindow();
    if (f.mapList->fileName().isEmpty()) {
        message(QStringLiteral("Please select a BSP file to get info."), Style::Exclamation, &f);
        return;
    }
    f.setEnabled(false);
    dialogs::InfoWaitBox& w = infoWaitBox();
    w.resize(tw(dialogs::InfoWaitBox::kWidth), tw(dialogs::InfoWaitBox::kHeight));
    w.timer->start();
    w.setWindowTitle(QStringLiteral("Retrieving BSP info for ") + f.mapList->fileName());
    w.show();
    w.raise();
}

dialogs::ReportViewer& Vantrel::openViewer(const QString& caption)
{
    // Every opening starts from a freshly loaded, empty viewer.
    if (m_viewer) {
        m_viewer->disconnect(this);
        delete m_viewer;
    }
    m_viewer = new dialogs::ReportViewer;
    m_viewer->setAttribute(Qt::WA_DeleteOnClose);
    m_viewer->setWindowTitle(caption);
    m_viewer->setWindowIcon(mainWindow().windowIcon());
    connect(m_viewer, &dialogs::ReportViewer::closed, this, &Vantrel::viewerClosed);
    return *m_viewer;
}

void Vantrel::waitTimerFired()
{
    dialogs::InfoWaitBox& w = infoWaitBox();
    w.timer->stop();
    MainWindow& f = mainWindow();
    const QString map = f.mapList->path() + QLatin1Char('/') + f.mapList->fileName();
    dialogs::ReportViewer& viewer = openViewer(QStringLiteral("BSP info for ") + map);
    const QString report = shared.GamePath + QStringLiteral("info.txt");
    launcher().runAndWait(shared.Q3mapPath, {QStringLiteral("-info"), map}, shared.GamePath, report);
    w.hide();
    if (const auto reason = viewer.load(report))
        message(QStringLiteral("Cannot read %1: %2").arg(report, *reason), Style::Plain, &viewer);
    viewer.setWindowFlag(Qt::WindowStaysOnTopHint);
    viewer.resize(tw(dialogs::ReportViewer::kWidth), tw(dialogs::ReportViewer::kHeight));
    viewer.show();
    viewer.raise();
}

void Vantrel::viewLog()
{
    const QString log = shared.GamePath + BuildCommands::kLog;
    if (!QFileInfo(log).isFile()) {
        message(QStringLiteral("No junk.txt to view"), Style::Plain, &mainWindow());
        return;
    }
    dialogs::ReportViewer& viewer = openViewer(BuildCommands::kLog);
    if (const auto reason = viewer.load(log))
        message(QStringLiteral("Cannot read %1: %2").arg(log, *reason), Style::Plain, &viewer);
    viewer.show();
    viewer.raise();
}

void Vantrel::viewerClosed()
{
    mainWindow().setEnabled(true);
    showMainWindow();
}

// ---- help and about ---------------------------------------------------------------------------

HelpCommands& Vantrel::help()
{
    if (!m_help) {
        m_help = std::make_unique<HelpCommands>(HelpCommands::Context{launcher(), presenter(), m_services.programFolder,
            [this]() -> QWidget& { return mainWindow(); }, [this] { showMainWindow(); }});
    }
    return *m_help;
}

void Vantrel::showHelp(bool faq) { help().showHelp(faq); }
void Vantrel::showAbout() { help().showAbout(); }
dialogs::AboutBox& Vantrel::aboutBox() { return help().aboutBox(); }

} // namespace tessark::shell
