#include "MainWindow.h"

#include "Twips.h"
#include "Widgets.h"

#include <QLineEdit>

namespace tessark::shell {

using dialogs::TickBox;
using dialogs::tw;
using dialogs::twRect;

namespace {

QGroupBox* frameBox(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    auto* f = new QGroupBox(QString::fromLatin1(caption), parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(geometry);
    return f;
}

QAction* action(const char* name, const QString& text, QWidget* owner, QKeySequence key = {}, bool checkable = false)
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

    auto* frmQuake3 = new QFrame(this);
    frmQuake3->setObjectName(QStringLiteral("frmQuake3"));
    frmQuake3->setGeometry(twRect(0, 0, 5055, 5175));

    File1 = new dialogs::FileList(QStringLiteral("File1"), frmQuake3);
    File1->setGeometry(twRect(120, 240, 4815, 1650));
    File1->setPattern(QStringLiteral("*.map"));
    Command4 = dialogs::pushButton("Command4", "&Refresh/Show All", twRect(120, 1920, 4815, 255), frmQuake3);

    auto* frame1 = frameBox("Frame1", "BSP", twRect(120, 2280, 1455, 1335), frmQuake3);
    Option1 = dialogs::optionButton("Option1", "None", twRect(240, 240, 1215, 255), frame1);
    Option2 = dialogs::optionButton("Option2", "Normal", twRect(240, 480, 1215, 255), frame1);
    Option9 = dialogs::optionButton("Option9", "Custom", twRect(240, 720, 1215, 255), frame1);
    Command6 = dialogs::pushButton("Command6", "Options", twRect(240, 960, 975, 255), frame1);

    auto* frame3 = frameBox("Frame3", "VIS", twRect(1800, 2280, 1455, 1335), frmQuake3);
    Option3 = dialogs::optionButton("Option3", "None", twRect(240, 240, 1215, 255), frame3);
    Option4 = dialogs::optionButton("Option4", "Normal", twRect(240, 480, 1215, 255), frame3);
    Option5 = dialogs::optionButton("Option5", "Custom", twRect(240, 720, 1215, 255), frame3);
    Command8 = dialogs::pushButton("Command8", "Options", twRect(240, 960, 975, 255), frame3);

    auto* frame2 = frameBox("Frame2", "LIGHT", twRect(3480, 2280, 1455, 1335), frmQuake3);
    Option6 = dialogs::optionButton("Option6", "None", twRect(120, 240, 1215, 255), frame2);
    Option7 = dialogs::optionButton("Option7", "Normal", twRect(120, 480, 1215, 255), frame2);
    Option8 = dialogs::optionButton("Option8", "Custom", twRect(120, 720, 1215, 255), frame2);
    Command7 = dialogs::pushButton("Command7", "Options", twRect(240, 960, 975, 255), frame2);

    auto* frame5 = frameBox("Frame5", "Bot Support", twRect(120, 3600, 1455, 975), frmQuake3);
    Check4 = dialogs::tickBox("Check4", "Basic .aas", twRect(120, 240, 1275, 255), frame5);
    Command9 = dialogs::pushButton("Command9", "Advanced", twRect(240, 600, 975, 255), frame5);

    auto* frame4 = frameBox("Frame4", "Options", twRect(1680, 3600, 1815, 1455), frmQuake3);
    Check1 = dialogs::tickBox("Check1", "Pause after BSP", twRect(120, 240, 1665, 255), frame4);
    Check2 = dialogs::tickBox("Check2", "Pause after Vis", twRect(120, 480, 1665, 255), frame4);
    Check3 = dialogs::tickBox("Check3", "Pause after Light", twRect(120, 720, 1665, 255), frame4);
    Check6 = dialogs::tickBox("Check6", "Pause after Vlight", twRect(120, 960, 1665, 255), frame4);
    Check5 = dialogs::tickBox("Check5", "Run Q3 after Build", twRect(120, 1200, 1665, 255), frame4);

    auto* frame6 = frameBox("Frame6", "VLIGHT", twRect(3600, 3720, 1335, 1335), frmQuake3);
    Option10 = dialogs::optionButton("Option10", "None", twRect(120, 240, 1215, 255), frame6);
    Option11 = dialogs::optionButton("Option11", "Normal", twRect(120, 480, 1215, 255), frame6);
    Option12 = dialogs::optionButton("Option12", "Custom", twRect(120, 720, 1215, 255), frame6);
    Command10 = dialogs::pushButton("Command10", "Options", twRect(240, 960, 855, 255), frame6);

    Combo1 = new QComboBox(frmQuake3);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr); // typing changes nothing until "&Refresh/Show All"
    Combo1->addItems({QStringLiteral("*.bsp"), QStringLiteral("*.map"), QStringLiteral("*.reg")});
    Combo1->setCurrentIndex(1);
    Combo1->setGeometry(twRect(120, 4680, 1455, 315));

    // Built hidden: the toolbar carries these commands.
    for (auto [name, caption, left] : {std::tuple{"Command1", "&Build", 120}, {"Command2", "BSP &Info", 1320},
                                       {"Command5", "&Play Map", 2520}, {"Command3", "E&xit", 3720}}) {
        auto* b = dialogs::pushButton(name, caption, twRect(left, 5160, 1095, 375), this);
        b->hide();
        if (QLatin1String(name) == QLatin1String("Command2"))
            b->setEnabled(false);
    }
    auto* pichook = new QWidget(this);
    pichook->setObjectName(QStringLiteral("pichook"));
    pichook->setGeometry(twRect(5400, 600, 735, 735));

    // Built state, consistent with the reactions: only VLIGHT starts in "None".
    Option2->setChecked(true);
    Option4->setChecked(true);
    Option7->setChecked(true);
    Option10->setChecked(true);
    for (QPushButton* b : {Command6, Command8, Command7, Command10})
        b->setEnabled(false);
    Check6->setEnabled(false);
    Check3->setValue(1); // "Pause after Light" starts ticked, as its key's default

    // Menus.
    optionsMenu = new QMenu(QStringLiteral("&Options"), this);
    optionsMenu->setObjectName(QStringLiteral("mnuOptions"));
    LoadLast = action("LoadLast", QStringLiteral("&Load Last Map on Startup"), this, {}, true);
    Connect = action("Connect", QStringLiteral("&Connect"), this, {}, true);
    Connect->setEnabled(false); // set only through the stored setting
    Log = action("Log", QStringLiteral("&Log Output"), this, QKeySequence(QStringLiteral("Ctrl+L")), true);
    Min_Build = action("Min_Build", QStringLiteral("Minumize on &Build"), this, QKeySequence(QStringLiteral("Ctrl+B")), true);
    Min_tray = action("Min_tray", QStringLiteral("&Minimize to Tray"), this, QKeySequence(QStringLiteral("Ctrl+T")), true);
    q3asettings = action("q3asettings", QStringLiteral("&Extra Q3A Settings"), this, QKeySequence(Qt::Key_F7));
    settings = action("settings", QStringLiteral("&Program Settings"), this, QKeySequence(Qt::Key_F8));
    exit = action("exit", QStringLiteral("E&xit"), this, QKeySequence(Qt::Key_F12));
    optionsMenu->addActions({LoadLast, Connect, Log, Min_Build, Min_tray});
    optionsMenu->addSeparator();
    optionsMenu->addActions({q3asettings, settings});
    optionsMenu->addSeparator();
    optionsMenu->addAction(exit);

    buildMenu = new QMenu(QStringLiteral("&Build"), this);
    buildMenu->setObjectName(QStringLiteral("mnuDummy"));
    mnuPopUp[0] = action("mnuPopUp0", QStringLiteral("&Restore"), this);
    mnuPopUp[1] = action("mnuPopUp1", QStringLiteral("&View"), this, QKeySequence(Qt::Key_F4));
    mnuPopUp[2] = action("mnuPopUp2", QStringLiteral("&Build"), this, QKeySequence(Qt::Key_F5));
    mnuPopUp[3] = action("mnuPopUp3", QStringLiteral("Play Map"), this, QKeySequence(Qt::Key_F6));
    mnuPopUp[4] = action("mnuPopUp4", QString(), this);
    mnuPopUp[4]->setSeparator(true);
    mnuPopUp[5] = action("mnuPopUp5", QStringLiteral("Exit"), this);
    for (QAction* a : mnuPopUp)
        buildMenu->addAction(a);

    helpMenu = new QMenu(QStringLiteral("&Help"), this);
    helpMenu->setObjectName(QStringLiteral("mnuHelpMenu"));
    mnuHelp = action("mnuHelp", QStringLiteral("&Tessark Help"), this, QKeySequence(Qt::Key_F1));
    mnuFAQ = action("mnuFAQ", QStringLiteral("&V3I FAQ"), this, QKeySequence(Qt::Key_F2));
    mnuAbout = action("mnuAbout", QStringLiteral("&About"), this, QKeySequence(Qt::Key_F3));
    helpMenu->addActions({mnuHelp, mnuFAQ, mnuAbout});

    // Reactions.
    for (QRadioButton* b : {Option1, Option2, Option9, Option3, Option4, Option5, Option6, Option7, Option8, Option10,
                            Option11, Option12})
        connect(b, &QRadioButton::clicked, this, [this, b] { stageClicked(b); });
    connect(Combo1, &QComboBox::activated, this, &MainWindow::combo1Clicked);
    // Setting the pattern reads the folder again.
    connect(Command4, &QPushButton::clicked, this, [this] { File1->setPattern(Combo1->currentText()); });
    connect(File1, &dialogs::FileList::fileClicked, this, &MainWindow::mapClicked);
    connect(Check4, &QCheckBox::stateChanged, this, &MainWindow::basicAasClicked);
}

void MainWindow::setOption(QRadioButton* button)
{
    button->setChecked(true);
    emit button->clicked(true);
}

void MainWindow::stageClicked(QRadioButton* b)
{
    if (!b->isChecked())
        return;
    const auto apply = [](QPushButton* options, bool optionsOn, TickBox* pause, bool pauseOn, bool clear) {
        options->setEnabled(optionsOn);
        pause->setEnabled(pauseOn);
        if (clear)
            pause->setValue(0);
    };
    if (b == Option1) {
        apply(Command6, false, Check1, false, true);
    } else if (b == Option2 || b == Option9) {
        apply(Command6, b == Option9, Check1, true, false);
        filterSwitch();
    } else if (b == Option3) {
        apply(Command8, false, Check2, false, true);
    } else if (b == Option4 || b == Option5) {
        apply(Command8, b == Option5, Check2, true, true);
    } else if (b == Option6) {
        apply(Command7, false, Check3, false, true);
    } else if (b == Option7 || b == Option8) {
        setOption(Option10);
        apply(Command7, b == Option8, Check3, true, false);
    } else if (b == Option10) {
        apply(Command10, false, Check6, false, true);
    } else if (b == Option11 || b == Option12) {
        setOption(Option6);
        apply(Command10, b == Option12, Check6, true, false);
    }
}

void MainWindow::filterSwitch()
{
    // Setting the text is not a click: the BSP Info button keeps its state.
    if (Combo1->currentText() == QLatin1String("*.bsp")) {
        Combo1->setEditText(QStringLiteral("*.map"));
        File1->setPattern(QStringLiteral("*.map"));
    }
}

void MainWindow::combo1Clicked()
{
    const QString text = Combo1->currentText();
    File1->setPattern(text);
    if (text == QLatin1String("*.bsp")) {
        setOption(Option1);
        emit bspInfoEnabled(true);
    } else {
        emit bspInfoEnabled(false);
    }
}

} // namespace tessark::shell
