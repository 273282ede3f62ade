// The floor of the start: a window of the same widgets as Vantrel's main window in its frame, in
// the program's style, font and icons, with no program logic (no store, no model, no folder read).
#include "bare_window.h"

#include "dialogs/Twips.h"
#include "shell/ProgramIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringListModel>
#include <QToolBar>

using tessark::dialogs::tw;
using tessark::dialogs::twRect;

namespace {

// Returns the widget it was given, with its own type, so that creating, placing and a further call
// such as setChecked or setEnabled fit in one expression. The geometry is relative to the parent
// passed to the constructor.
template <typename T> T* at(T* widget, QRect geometry)
{
    widget->setGeometry(geometry);
    return widget;
}

// `checked`: 0 None, 1 Normal, as the main window starts them.
void stage(const char* caption, QRect geometry, int left, int optionsWidth, QWidget* parent, int checked = 1)
{
    // The three radio buttons share this box as parent, which makes Qt keep them exclusive within
    // one stage and independent of the other stages. The left 240 plus the width 1215 just fills a
    // box 1455 wide; narrower boxes pass 120.
    auto* group = at(new QGroupBox(QString::fromLatin1(caption), parent), geometry);
    at(new QRadioButton(QStringLiteral("None"), group), twRect(left, 240, 1215, 255))
        ->setChecked(checked == 0);
    at(new QRadioButton(QStringLiteral("Normal"), group), twRect(left, 480, 1215, 255))
        ->setChecked(checked == 1);
    at(new QRadioButton(QStringLiteral("Custom"), group), twRect(left, 720, 1215, 255));
    at(new QPushButton(QStringLiteral("Options"), group), twRect(240, 960, optionsWidth, 255))
        ->setEnabled(false);
}

// Builds the tree top down, each widget placed inside its parent. The result has no parent, so the
// caller must take it over; makeBareWindow gives it to the sub-window.
QWidget* mainWindow()
{
    auto* window = new QWidget;
    window->setWindowIcon(tessark::shell::programIcon());
    // The panel reaches down to 5175 while the profile row starts at 5070. The row's widgets are
    // made later as its siblings, so they lie above it where they overlap.
    auto* panel = at(new QFrame(window), twRect(0, 0, 5055, 5175));
    auto* list = at(new QListView(panel), twRect(120, 240, 4815, 1650));
    list->setUniformItemSizes(true);
    // A view does not own its model, so the list is made the model's parent and deletes it.
    list->setModel(new QStringListModel({ QStringLiteral("dm1.map") }, list));
    at(new QPushButton(QStringLiteral("&Refresh/Show All"), panel), twRect(120, 1920, 4815, 255));
    stage("BSP", twRect(120, 2280, 1455, 1335), 240, 975, panel);
    stage("VIS", twRect(1800, 2280, 1455, 1335), 240, 975, panel);
    stage("LIGHT", twRect(3480, 2280, 1455, 1335), 120, 975, panel);
    auto* bots = at(new QGroupBox(QStringLiteral("Bot Support"), panel), twRect(120, 3600, 1455, 975));
    at(new QCheckBox(QStringLiteral("Basic .aas"), bots), twRect(120, 240, 1275, 255));
    at(new QPushButton(QStringLiteral("Advanced"), bots), twRect(240, 600, 975, 255));
    auto* options = at(new QGroupBox(QStringLiteral("Options"), panel), twRect(1680, 3600, 1815, 1455));
    // The offset also tells the rows apart below: it runs 240, 480, 720, 960, 1200, so 720 is
    // "Pause after Light" and 960 "Pause after Vlight". A change to the order, the start or the
    // step must change those two tests too.
    int top = 240;
    for (const char* text : { "Pause after BSP", "Pause after Vis", "Pause after Light", "Pause after Vlight",
             "Run Q3 after Build" }) {
        auto* box = at(new QCheckBox(QString::fromLatin1(text), options), twRect(120, top, 1665, 255));
        // As the main window starts: Light's pause ticked, VLIGHT's (which does not run) greyed.
        box->setChecked(top == 720);
        box->setEnabled(top != 960);
        top += 240;
    }
    stage("VLIGHT", twRect(3600, 3720, 1335, 1335), 120, 855, panel, 0);
    auto* type = at(new QComboBox(panel), twRect(120, 4680, 1455, 315));
    type->setEditable(true);
    type->addItems({ QStringLiteral("*.bsp"), QStringLiteral("*.map"), QStringLiteral("*.reg") });
    // Filling an empty combo box selects its first entry, so "*.map" has to be chosen after the
    // items are added.
    type->setCurrentIndex(1);
    // The profile row: a label, its choice and a hint line shown only for a matching profile.
    auto* profile = at(new QLabel(QStringLiteral("&Profile"), window), twRect(120, 5070, 555, 285));
    auto* choice = at(new QComboBox(window), twRect(675, 5070, 4260, 285));
    choice->addItem(QStringLiteral("Current setting"));
    // The buddy is what makes Alt+P in the label move the focus to the choice.
    profile->setBuddy(choice);
    // Hidden explicitly, or it would appear together with its parent.
    at(new QLabel(window), twRect(120, 5370, 4815, 195))->hide();
    return window;
}

// A null entry in a list stands for a separator.
void menus(QMenuBar* bar)
{
    // The lists are named because the pairs below copy only the view of an initializer_list, not
    // its elements, which must live until the loop ends.
    const std::initializer_list<const char*> options = { "&Load Last Map on Startup", "&Connect",
        "&Log Output", "Stop at a Failing Stage", "Minumize on &Build", "&Minimize to Tray", nullptr,
        "&Extra Q3A Settings", "&Program Settings", nullptr, "E&xit" };
    const std::initializer_list<const char*> build
        = { "&Restore", "&View", "&Build", "Play Map", nullptr, "Exit" };
    const std::initializer_list<const char*> help = { "&Tessark Help", "&V3I FAQ", "&About" };
    for (auto [title, items] :
        { std::pair { "&Options", options }, { "&Build", build }, { "&Help", help } }) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(title));
        for (const char* item : items)
            item ? menu->addAction(QString::fromLatin1(item)) : menu->addSeparator();
    }
}

} // namespace

// The caller owns the returned frame, and deleting it deletes everything built here.
QWidget* makeBareWindow()
{
    auto* frame = new QMainWindow;
    frame->setWindowTitle(QStringLiteral("Tessark for GTKRadiant"));
    auto* area = new QMdiArea(frame);
    // The sub-window is larger than the frame (5385 by 6315 against 5180 by 6300), so the area
    // would otherwise offer scroll bars; the excess is cut off instead.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setCentralWidget(area);
    auto* toolbar = new QToolBar(frame);
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setFixedHeight(tw(420));
    frame->addToolBar(Qt::TopToolBarArea, toolbar);
    const std::pair<int, const char*> buttons[] = { { 1, "Build" }, { 2, "Play Map" }, { 3, nullptr },
        { 4, "BSP Info" }, { 5, "View junk.txt" }, { 6, nullptr }, { 7, "Exit" } };
    // Places 3 and 6 have no tip and become separators, without asking for an icon. Both branches
    // yield an action, so setEnabled runs on separators too and only place 4 is disabled.
    for (auto [place, tip] : buttons)
        // BSP Info is greyed until the file type is "*.bsp".
        (tip ? toolbar->addAction(tessark::shell::toolbarIcon(place), QString::fromLatin1(tip))
             : toolbar->addSeparator())
            ->setEnabled(place != 4);
    // The build's status bar, hidden until a build reports.
    auto* status = new QStatusBar;
    status->setSizeGripEnabled(false);
    // The stretch of 1 gives this label the spare width, while the permanent widgets stay at the
    // right.
    status->addWidget(new QLabel(status), 1);
    status->addPermanentWidget(new QLabel(status));
    status->addPermanentWidget(new QProgressBar(status));
    status->addPermanentWidget(new QLabel(status));
    status->hide();
    frame->setStatusBar(status);
    menus(frame->menuBar());
    frame->setWindowIcon(tessark::shell::programIcon());
    auto* sub = new QMdiSubWindow(area);
    sub->setWidget(mainWindow());
    sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    area->addSubWindow(sub);
    sub->setGeometry(0, 0, tw(5385), tw(6315));
    frame->setFixedSize(tw(5180), tw(6300));
    // Changing the window flags leaves a widget hidden, so it is shown again here; it reaches the
    // screen only once the caller shows the frame.
    sub->show();
    return frame;
}
