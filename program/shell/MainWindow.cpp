/*
 * Builds the main window's controls and menus at fixed places and keeps the few reactions that
 * concern the window alone. The constructor stores each control in an array indexed by stage, menu
 * or action, and the header's accessors read those arrays, so an entry must be stored before it is
 * asked for. Choices travel outward as Qt signals to the settings model, and its answer about a
 * stage comes back through modeChosen(). The file type and the BSP mode influence each other:
 * "*.bsp" turns BSP to None, and any other BSP mode turns "*.bsp" back to "*.map".
 */
#include "shell/MainWindow.h"

#include "dialogs/Twips.h"
#include "dialogs/Widgets.h"

#include <QLineEdit>

namespace tessark::shell {

using dialogs::TickBox;
using dialogs::tw;
using dialogs::twRect;

namespace {

// A stage's group: its three mode buttons and its "Options" button, the names prefixed by `stage`.
struct StageButtons {
    QRadioButton *none, *normal, *custom;
    QPushButton* options;
};
StageButtons stageGroup(
    const char* stage, const char* caption, QRect geometry, int buttonLeft, int optionsWidth, QWidget* parent)
{
    // The stage name becomes the start of each object name: "bsp" gives "bspGroup", "bspNone" and
    // "bspOptions". The joined strings are temporaries that last until the call they are passed to
    // returns.
    const QByteArray prefix(stage);
    auto* group = dialogs::groupBox((prefix + "Group").constData(), caption, geometry, parent);
    // Rows start 240 units apart but are 255 high, so neighbours overlap by 15; the Options button
    // at 960 continues the same step.
    const auto mode = [&](const char* suffix, const char* text, int top) {
        return dialogs::optionButton(
            (prefix + suffix).constData(), text, twRect(buttonLeft, top, 1215, 255), group);
    };
    // A braced list is evaluated from left to right, so the widgets are created in the order None,
    // Normal, Custom, Options.
    return { mode("None", "None", 240), mode("Normal", "Normal", 480), mode("Custom", "Custom", 720),
        dialogs::pushButton(
            (prefix + "Options").constData(), "Options", twRect(240, 960, optionsWidth, 255), group) };
}

// An empty key sequence leaves the action without a shortcut. The owner is the action's QObject
// parent and deletes it; the menus that list it do not own it.
QAction* makeAction(
    const char* name, const QString& text, QWidget* owner, QKeySequence key = {}, bool checkable = false)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setCheckable(checkable);
    return a;
}

} // namespace

// The pointer members have no initial values, so each is set here before its first use. This
// window's reactions are connected last, so setting up the starting state does not run them.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(kCaption);
    resize(tw(kWidth), tw(kHeight));

    // The panel starts at 0, 0, so places given relative to it are also places in the window.
    auto* mapPanel = new QFrame(this);
    mapPanel->setObjectName(QStringLiteral("mapPanel"));
    mapPanel->setGeometry(twRect(0, 0, 5055, 5175));

    // The pattern has to agree with the file type selected below, since nothing connects the two
    // during construction.
    m_mapList = new dialogs::FileList(QStringLiteral("mapList"), mapPanel);
    m_mapList->setGeometry(twRect(120, 240, 4815, 1650));
    m_mapList->setPattern(QStringLiteral("*.map"));
    m_refreshButton
        = dialogs::pushButton("refreshButton", "&Refresh/Show All", twRect(120, 1920, 4815, 255), mapPanel);

    // The order None, Normal, Custom is what modeButton() counts on when it turns a mode into a
    // position.
    const auto place = [this](Stage stage, const StageButtons& buttons) {
        m_modes[index(stage)] = { buttons.none, buttons.normal, buttons.custom };
        m_options[index(stage)] = buttons.options;
    };
    // The three columns start 1680 units apart. The last ends at 3480 + 1455 = 4935, the right
    // edge of the map list (120 + 4815).
    place(Stage::Bsp, stageGroup("bsp", "BSP", twRect(120, 2280, 1455, 1335), 240, 975, mapPanel));
    place(Stage::Vis, stageGroup("vis", "VIS", twRect(1800, 2280, 1455, 1335), 240, 975, mapPanel));
    place(Stage::Light, stageGroup("light", "LIGHT", twRect(3480, 2280, 1455, 1335), 120, 975, mapPanel));

    auto* botGroup = dialogs::groupBox("botGroup", "Bot Support", twRect(120, 3600, 1455, 975), mapPanel);
    m_basicAas = dialogs::tickBox("basicAas", "Basic .aas", twRect(120, 240, 1275, 255), botGroup);
    m_botOptions = dialogs::pushButton("botOptions", "Advanced", twRect(240, 600, 975, 255), botGroup);

    auto* optionsGroup
        = dialogs::groupBox("optionsGroup", "Options", twRect(1680, 3600, 1815, 1455), mapPanel);
    // The pause boxes are stored by stage, so pauseBox() finds them with the same index as the
    // mode buttons.
    m_pauses[index(Stage::Bsp)]
        = dialogs::tickBox("pauseAfterBsp", "Pause after BSP", twRect(120, 240, 1665, 255), optionsGroup);
    m_pauses[index(Stage::Vis)]
        = dialogs::tickBox("pauseAfterVis", "Pause after Vis", twRect(120, 480, 1665, 255), optionsGroup);
    m_pauses[index(Stage::Light)]
        = dialogs::tickBox("pauseAfterLight", "Pause after Light", twRect(120, 720, 1665, 255), optionsGroup);
    m_pauses[index(Stage::Vlight)] = dialogs::tickBox(
        "pauseAfterVlight", "Pause after Vlight", twRect(120, 960, 1665, 255), optionsGroup);
    m_runGameAfterBuild = dialogs::tickBox(
        "runGameAfterBuild", "Run Q3 after Build", twRect(120, 1200, 1665, 255), optionsGroup);

    // This group is narrower than the other three but ends at the same edge, 3600 + 1335 = 4935.
    // Its Options button shrinks to 855 so that 240 units stay free on both sides: 1335 - 240 -
    // 855 = 240.
    place(Stage::Vlight, stageGroup("vlight", "VLIGHT", twRect(3600, 3720, 1335, 1335), 120, 855, mapPanel));

    m_fileType = new QComboBox(mapPanel);
    m_fileType->setObjectName(QStringLiteral("fileType"));
    // The box must be editable before the completer is removed, because the completer belongs to
    // its edit field.
    m_fileType->setEditable(true);
    // Confirming a typed pattern with Enter does not add it to the three entries.
    m_fileType->setInsertPolicy(QComboBox::NoInsert);
    m_fileType->setCompleter(nullptr); // typing changes nothing until "&Refresh/Show All"
    m_fileType->addItems({ QStringLiteral("*.bsp"), QStringLiteral("*.map"), QStringLiteral("*.reg") });
    // Index 1 is "*.map", the pattern the map list was given above; reordering the entries means
    // changing this number too.
    m_fileType->setCurrentIndex(1);
    m_fileType->setGeometry(twRect(120, 4680, 1455, 315));

    // Under the stages and the options, across the window.
    m_profiles = new ProfileControls(this, 120, 5070, 4815);

    // Built state, consistent with the reactions: only VLIGHT starts in "None".
    modeButton(Stage::Bsp, StageMode::Normal)->setChecked(true);
    modeButton(Stage::Vis, StageMode::Normal)->setChecked(true);
    modeButton(Stage::Light, StageMode::Normal)->setChecked(true);
    modeButton(Stage::Vlight, StageMode::None)->setChecked(true);
    // Options buttons are usable in Custom mode alone, and no stage starts there.
    for (QPushButton* b : m_options)
        b->setEnabled(false);
    // A stage in None does not run, so there is nothing to pause after; modeChosen() applies the
    // same rule later.
    pauseBox(Stage::Vlight)->setEnabled(false);
    pauseBox(Stage::Light)->setValue(1); // "Pause after Light" starts ticked, as its key's default

    // Menus.
    QMenu* optionsMenu = m_menus[std::size_t(MainMenu::Options)]
        = new QMenu(QStringLiteral("&Options"), this);
    optionsMenu->setObjectName(QStringLiteral("optionsMenu"));
    // Creates an action owned by the window and files it under its MenuAction, which is what makes
    // action() valid for that entry. It returns the pointer so that a call can be chained, as for
    // Connect.
    const auto add = [this](MenuAction which, const char* name, const QString& text, QKeySequence key = {},
                         bool checkable = false) {
        return m_actions[std::size_t(which)] = makeAction(name, text, this, key, checkable);
    };
    using enum MenuAction;
    add(LoadLastMap, "loadLastMap", QStringLiteral("&Load Last Map on Startup"), {}, true);
    add(Connect, "connectCompiler", QStringLiteral("&Connect"), {}, true)
        ->setEnabled(false); // set only through the stored setting
    add(LogOutput, "logOutput", QStringLiteral("&Log Output"), QKeySequence(QStringLiteral("Ctrl+L")), true);
    add(StopOnError, "stopOnError", QStringLiteral("Stop at a Failing Stage"), {}, true);
    add(MinimizeOnBuild, "minimizeOnBuild", QStringLiteral("Minumize on &Build"),
        QKeySequence(QStringLiteral("Ctrl+B")), true);
    add(MinimizeToTray, "minimizeToTray", QStringLiteral("&Minimize to Tray"),
        QKeySequence(QStringLiteral("Ctrl+T")), true);
    add(GameSettings, "gameSettings", QStringLiteral("&Extra Q3A Settings"), QKeySequence(Qt::Key_F7));
    add(ProgramSettings, "programSettings", QStringLiteral("&Program Settings"), QKeySequence(Qt::Key_F8));
    add(Exit, "exitProgram", QStringLiteral("E&xit"), QKeySequence(Qt::Key_F12));
    // These are the checkable entries, which the model binding treats as switches; the entries
    // after the separator are commands.
    for (MenuAction a : { LoadLastMap, Connect, LogOutput, StopOnError, MinimizeOnBuild, MinimizeToTray })
        optionsMenu->addAction(action(a));
    optionsMenu->addSeparator();
    optionsMenu->addActions({ action(GameSettings), action(ProgramSettings) });
    optionsMenu->addSeparator();
    optionsMenu->addAction(action(Exit));

    QMenu* buildMenu = m_menus[std::size_t(MainMenu::Build)] = new QMenu(QStringLiteral("&Build"), this);
    buildMenu->setObjectName(QStringLiteral("buildMenu"));
    // The positions must follow the order of BuildMenuItem, because buildMenuItem() uses the
    // enum's value as the index.
    m_buildMenuItems[0] = makeAction("restoreItem", QStringLiteral("&Restore"), this);
    m_buildMenuItems[1] = makeAction("viewItem", QStringLiteral("&View"), this, QKeySequence(Qt::Key_F4));
    m_buildMenuItems[2] = makeAction("buildItem", QStringLiteral("&Build"), this, QKeySequence(Qt::Key_F5));
    m_buildMenuItems[3]
        = makeAction("playMapItem", QStringLiteral("Play Map"), this, QKeySequence(Qt::Key_F6));
    // The separator is a stored action instead of one made by addSeparator(), so that later
    // entries can be inserted before it.
    m_buildMenuItems[4] = makeAction("separatorItem", QString(), this);
    m_buildMenuItems[4]->setSeparator(true);
    m_buildMenuItems[5] = makeAction("exitItem", QStringLiteral("Exit"), this);
    for (QAction* a : m_buildMenuItems)
        buildMenu->addAction(a);
    // Shown from the first build on, so that the menu of a program that built nothing stays as it was.
    buildMenu->insertAction(buildMenuItem(BuildMenuItem::Separator),
        add(StopBuild, "stopBuildItem", QStringLiteral("S&top Build")));
    action(StopBuild)->setVisible(false);
    action(StopBuild)->setEnabled(false);
    // Inserted after "Stop Build" and before the same separator, which gives Restore, View, Build,
    // Play Map, Stop Build, profiles, separator, Exit.
    buildMenu->insertMenu(buildMenuItem(BuildMenuItem::Separator), m_profiles->menu());

    QMenu* helpMenu = m_menus[std::size_t(MainMenu::Help)] = new QMenu(QStringLiteral("&Help"), this);
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    add(HelpContents, "helpContents", QStringLiteral("&Tessark Help"), QKeySequence(Qt::Key_F1));
    add(Faq, "faq", QStringLiteral("&V3I FAQ"), QKeySequence(Qt::Key_F2));
    add(About, "about", QStringLiteral("&About"), QKeySequence(Qt::Key_F3));
    helpMenu->addActions({ action(HelpContents), action(Faq), action(About) });

    // Reactions.
    connect(m_fileType, &QComboBox::activated, this, &MainWindow::fileTypeChosen);
    // Setting the pattern reads the folder again.
    connect(m_refreshButton, &QPushButton::clicked, this,
        [this] { m_mapList->setPattern(m_fileType->currentText(), platform::Look::Exact); });
    // The list's signal is passed straight on as the window's own, so users of the window need not
    // know the list.
    connect(m_mapList, &dialogs::FileList::fileClicked, this, &MainWindow::mapClicked);
    // stateChanged also fires when code changes the box, so basicAasClicked() does not prove that
    // the user clicked.
    connect(m_basicAas, &QCheckBox::stateChanged, this, &MainWindow::basicAasClicked);
}

// Unset has no button and must not be passed; the assertion checks this in debug builds only. The
// remaining modes count from 1, so Custom, the third, is found at position 3 - 1 = 2.
QRadioButton* MainWindow::modeButton(Stage stage, StageMode mode) const
{
    Q_ASSERT(mode != StageMode::Unset);
    return m_modes[index(stage)][static_cast<std::size_t>(mode) - 1];
}

void MainWindow::setOption(QRadioButton* button)
{
    button->setChecked(true);
    // setChecked() does not emit clicked, yet the model binding listens to clicked. Without this
    // line the button would change and the model would keep the old mode.
    emit button->clicked(true);
}

// Connected to the model's signal of the same name. Custom enables both the Options button and the
// pause box, Normal the pause box alone, None neither. The pause box keeps its tick while
// disabled.
void MainWindow::modeChosen(settings::Stage stage, settings::StageMode mode)
{
    // What the user may change follows the mode; the values follow the model's rules.
    optionsButton(stage)->setEnabled(mode == settings::StageMode::Custom);
    // The test for None matters: choosing "*.bsp" sets BSP to None, and calling filterSwitch() for
    // that would turn the file type straight back to "*.map".
    pauseBox(stage)->setEnabled(mode != settings::StageMode::None);
    if (stage == settings::Stage::Bsp && mode != settings::StageMode::None)
        filterSwitch();
}

// Leaves every pattern other than exactly "*.bsp" alone, including one the user typed.
void MainWindow::filterSwitch()
{
    // Setting the text is not a click: the BSP Info button keeps its state.
    if (m_fileType->currentText() == QLatin1String("*.bsp")) {
        m_fileType->setEditText(QStringLiteral("*.map"));
        // Setting the edit text does not emit activated, so fileTypeChosen() does not run and the
        // list needs its pattern set here.
        m_mapList->setPattern(QStringLiteral("*.map"));
    }
}

// Runs when the user picks an entry, not when code sets the text.
void MainWindow::fileTypeChosen()
{
    const QString text = m_fileType->currentText();
    m_mapList->setPattern(text);
    if (text == QLatin1String("*.bsp")) {
        // Goes through setOption() so that the model learns of the new mode too. Picking another
        // file type later does not bring the earlier BSP mode back.
        setOption(modeButton(Stage::Bsp, StageMode::None));
        emit bspInfoEnabled(true);
    } else {
        emit bspInfoEnabled(false);
    }
}

} // namespace tessark::shell
