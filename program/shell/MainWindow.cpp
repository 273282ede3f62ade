#include "MainWindow.h"

#include "Twips.h"
#include "Widgets.h"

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
    const QByteArray prefix(stage);
    auto* group = dialogs::groupBox((prefix + "Group").constData(), caption, geometry, parent);
    const auto mode = [&](const char* suffix, const char* text, int top) {
        return dialogs::optionButton(
            (prefix + suffix).constData(), text, twRect(buttonLeft, top, 1215, 255), group);
    };
    return { mode("None", "None", 240), mode("Normal", "Normal", 480), mode("Custom", "Custom", 720),
        dialogs::pushButton(
            (prefix + "Options").constData(), "Options", twRect(240, 960, optionsWidth, 255), group) };
}

QAction* action(
    const char* name, const QString& text, QWidget* owner, QKeySequence key = {}, bool checkable = false)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setCheckable(checkable);
    return a;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(kCaption);
    resize(tw(kWidth), tw(kHeight));

    auto* mapPanel = new QFrame(this);
    mapPanel->setObjectName(QStringLiteral("mapPanel"));
    mapPanel->setGeometry(twRect(0, 0, 5055, 5175));

    mapList = new dialogs::FileList(QStringLiteral("mapList"), mapPanel);
    mapList->setGeometry(twRect(120, 240, 4815, 1650));
    mapList->setPattern(QStringLiteral("*.map"));
    refreshButton
        = dialogs::pushButton("refreshButton", "&Refresh/Show All", twRect(120, 1920, 4815, 255), mapPanel);

    StageButtons bsp = stageGroup("bsp", "BSP", twRect(120, 2280, 1455, 1335), 240, 975, mapPanel);
    StageButtons vis = stageGroup("vis", "VIS", twRect(1800, 2280, 1455, 1335), 240, 975, mapPanel);
    StageButtons light = stageGroup("light", "LIGHT", twRect(3480, 2280, 1455, 1335), 120, 975, mapPanel);
    bspNone = bsp.none, bspNormal = bsp.normal, bspCustom = bsp.custom, bspOptions = bsp.options;
    visNone = vis.none, visNormal = vis.normal, visCustom = vis.custom, visOptions = vis.options;
    lightNone = light.none, lightNormal = light.normal, lightCustom = light.custom,
    lightOptions = light.options;

    auto* botGroup = dialogs::groupBox("botGroup", "Bot Support", twRect(120, 3600, 1455, 975), mapPanel);
    basicAas = dialogs::tickBox("basicAas", "Basic .aas", twRect(120, 240, 1275, 255), botGroup);
    botOptions = dialogs::pushButton("botOptions", "Advanced", twRect(240, 600, 975, 255), botGroup);

    auto* optionsGroup
        = dialogs::groupBox("optionsGroup", "Options", twRect(1680, 3600, 1815, 1455), mapPanel);
    pauseAfterBsp
        = dialogs::tickBox("pauseAfterBsp", "Pause after BSP", twRect(120, 240, 1665, 255), optionsGroup);
    pauseAfterVis
        = dialogs::tickBox("pauseAfterVis", "Pause after Vis", twRect(120, 480, 1665, 255), optionsGroup);
    pauseAfterLight
        = dialogs::tickBox("pauseAfterLight", "Pause after Light", twRect(120, 720, 1665, 255), optionsGroup);
    pauseAfterVlight = dialogs::tickBox(
        "pauseAfterVlight", "Pause after Vlight", twRect(120, 960, 1665, 255), optionsGroup);
    runGameAfterBuild = dialogs::tickBox(
        "runGameAfterBuild", "Run Q3 after Build", twRect(120, 1200, 1665, 255), optionsGroup);

    StageButtons vlight = stageGroup("vlight", "VLIGHT", twRect(3600, 3720, 1335, 1335), 120, 855, mapPanel);
    vlightNone = vlight.none, vlightNormal = vlight.normal, vlightCustom = vlight.custom;
    vlightOptions = vlight.options;

    fileType = new QComboBox(mapPanel);
    fileType->setObjectName(QStringLiteral("fileType"));
    fileType->setEditable(true);
    fileType->setInsertPolicy(QComboBox::NoInsert);
    fileType->setCompleter(nullptr); // typing changes nothing until "&Refresh/Show All"
    fileType->addItems({ QStringLiteral("*.bsp"), QStringLiteral("*.map"), QStringLiteral("*.reg") });
    fileType->setCurrentIndex(1);
    fileType->setGeometry(twRect(120, 4680, 1455, 315));

    // Built state, consistent with the reactions: only VLIGHT starts in "None".
    bspNormal->setChecked(true);
    visNormal->setChecked(true);
    lightNormal->setChecked(true);
    vlightNone->setChecked(true);
    for (QPushButton* b : { bspOptions, visOptions, lightOptions, vlightOptions })
        b->setEnabled(false);
    pauseAfterVlight->setEnabled(false);
    pauseAfterLight->setValue(1); // "Pause after Light" starts ticked, as its key's default

    // Menus.
    optionsMenu = new QMenu(QStringLiteral("&Options"), this);
    optionsMenu->setObjectName(QStringLiteral("optionsMenu"));
    loadLastMap = action("loadLastMap", QStringLiteral("&Load Last Map on Startup"), this, {}, true);
    connectCompiler = action("connectCompiler", QStringLiteral("&Connect"), this, {}, true);
    connectCompiler->setEnabled(false); // set only through the stored setting
    logOutput = action(
        "logOutput", QStringLiteral("&Log Output"), this, QKeySequence(QStringLiteral("Ctrl+L")), true);
    stopOnError = action("stopOnError", QStringLiteral("Stop at a Failing Stage"), this, {}, true);
    minimizeOnBuild = action("minimizeOnBuild", QStringLiteral("Minumize on &Build"), this,
        QKeySequence(QStringLiteral("Ctrl+B")), true);
    minimizeToTray = action("minimizeToTray", QStringLiteral("&Minimize to Tray"), this,
        QKeySequence(QStringLiteral("Ctrl+T")), true);
    gameSettings
        = action("gameSettings", QStringLiteral("&Extra Q3A Settings"), this, QKeySequence(Qt::Key_F7));
    programSettings
        = action("programSettings", QStringLiteral("&Program Settings"), this, QKeySequence(Qt::Key_F8));
    exitProgram = action("exitProgram", QStringLiteral("E&xit"), this, QKeySequence(Qt::Key_F12));
    optionsMenu->addActions(
        { loadLastMap, connectCompiler, logOutput, stopOnError, minimizeOnBuild, minimizeToTray });
    optionsMenu->addSeparator();
    optionsMenu->addActions({ gameSettings, programSettings });
    optionsMenu->addSeparator();
    optionsMenu->addAction(exitProgram);

    buildMenu = new QMenu(QStringLiteral("&Build"), this);
    buildMenu->setObjectName(QStringLiteral("buildMenu"));
    m_buildMenuItems[0] = action("restoreItem", QStringLiteral("&Restore"), this);
    m_buildMenuItems[1] = action("viewItem", QStringLiteral("&View"), this, QKeySequence(Qt::Key_F4));
    m_buildMenuItems[2] = action("buildItem", QStringLiteral("&Build"), this, QKeySequence(Qt::Key_F5));
    m_buildMenuItems[3] = action("playMapItem", QStringLiteral("Play Map"), this, QKeySequence(Qt::Key_F6));
    m_buildMenuItems[4] = action("separatorItem", QString(), this);
    m_buildMenuItems[4]->setSeparator(true);
    m_buildMenuItems[5] = action("exitItem", QStringLiteral("Exit"), this);
    for (QAction* a : m_buildMenuItems)
        buildMenu->addAction(a);

    helpMenu = new QMenu(QStringLiteral("&Help"), this);
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpContents = action("helpContents", QStringLiteral("&Tessark Help"), this, QKeySequence(Qt::Key_F1));
    faq = action("faq", QStringLiteral("&V3I FAQ"), this, QKeySequence(Qt::Key_F2));
    about = action("about", QStringLiteral("&About"), this, QKeySequence(Qt::Key_F3));
    helpMenu->addActions({ helpContents, faq, about });

    // Reactions.
    connect(fileType, &QComboBox::activated, this, &MainWindow::fileTypeChosen);
    // Setting the pattern reads the folder again.
    connect(refreshButton, &QPushButton::clicked, this,
        [this] { mapList->setPattern(fileType->currentText(), platform::Look::Exact); });
    connect(mapList, &dialogs::FileList::fileClicked, this, &MainWindow::mapClicked);
    connect(basicAas, &QCheckBox::stateChanged, this, &MainWindow::basicAasClicked);
}

void MainWindow::setOption(QRadioButton* button)
{
    button->setChecked(true);
    emit button->clicked(true);
}

void MainWindow::modeChosen(settings::Stage stage, settings::StageMode mode)
{
    // What the user may change follows the mode; the values follow the model's rules.
    QPushButton* options[] = { bspOptions, visOptions, lightOptions, vlightOptions };
    dialogs::TickBox* pauses[] = { pauseAfterBsp, pauseAfterVis, pauseAfterLight, pauseAfterVlight };
    const auto s = static_cast<std::size_t>(stage);
    options[s]->setEnabled(mode == settings::StageMode::Custom);
    pauses[s]->setEnabled(mode != settings::StageMode::None);
    if (stage == settings::Stage::Bsp && mode != settings::StageMode::None)
        filterSwitch();
}

void MainWindow::filterSwitch()
{
    // Setting the text is not a click: the BSP Info button keeps its state.
    if (fileType->currentText() == QLatin1String("*.bsp")) {
        fileType->setEditText(QStringLiteral("*.map"));
        mapList->setPattern(QStringLiteral("*.map"));
    }
}

void MainWindow::fileTypeChosen()
{
    const QString text = fileType->currentText();
    mapList->setPattern(text);
    if (text == QLatin1String("*.bsp")) {
        setOption(bspNone);
        emit bspInfoEnabled(true);
    } else {
        emit bspInfoEnabled(false);
    }
}

} // namespace tessark::shell
