/*
 * Builds a fixed-size options window and keeps the rules that tie its mode buttons, tick boxes and
 * path fields together. The constructor creates the widgets, wires their signals and applies the
 * first mode once. After that a click on a mode button goes to applyMode(), which decides what
 * boxes are usable, while the "..." buttons ask the Chooser and store its answer in a field and
 * the tick box beside it. Build and Close are just handed on as buildClicked and closeClicked; no
 * command is put together here.
 */
#include "BSPCForm.h"

#include "Twips.h"

#include <QCloseEvent>
#include <QGroupBox>

namespace tessark::dialogs {

namespace {

// Left edge and size are the same for all mode buttons, so only `top` varies. It counts from the
// top of the parent group box, not of the window.
QRadioButton* option(const char* name, const char* caption, int top, QWidget* parent)
{
    auto* b = new QRadioButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(twRect(120, top, 1815, 255));
    return b;
}

TickBox* box(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    auto* b = new TickBox(QString::fromLatin1(name), QString::fromLatin1(caption), parent);
    b->setGeometry(geometry);
    return b;
}

QLineEdit* field(const char* name, QRect geometry, QWidget* parent, const QString& text = {})
{
    auto* f = new QLineEdit(text, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(geometry);
    return f;
}

QPushButton* button(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

BSPCForm::BSPCForm(Chooser& chooser, QWidget* parent)
    : QWidget(parent)
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("BSPCForm"));
    setWindowTitle(QStringLiteral("BSPC Options"));
    setFixedSize(tw(4815), tw(4935));

    File1 = new FileList(QStringLiteral("File1"), this);
    File1->setGeometry(twRect(120, 120, 2400, 3000));
    File1->setPattern(QStringLiteral("*.bsp"));
    Command3 = button("Command3", "&Refresh", twRect(120, 3180, 2400, 375), this);

    auto* modes = new QGroupBox(QStringLiteral("Mode"), this);
    modes->setObjectName(QStringLiteral("Frame1"));
    modes->setGeometry(twRect(2640, 60, 2055, 1290));
    Option1 = option("Option1", "-bsp2aas", 300, modes);
    Option2 = option("Option2", "-bsp2map", 540, modes);
    Option3 = option("Option3", "-cluster", 780, modes);
    Option4 = option("Option4", "-reach", 1020, modes);
    Option1->setChecked(true);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("Frame2"));
    options->setGeometry(twRect(2640, 1410, 2055, 2010));
    Check8 = box("Check8", "-noverbose", twRect(120, 300, 1815, 255), options);
    Check9 = box("Check9", "-breathfirst", twRect(120, 540, 1815, 255), options);
    Check10 = box("Check10", "-nobrushmerge", twRect(120, 780, 1815, 255), options);
    Check11 = box("Check11", "-noliquids", twRect(120, 1020, 1815, 255), options);
    Check12 = box("Check12", "-freetree", twRect(120, 1260, 1815, 255), options);
    Check13 = box("Check13", "-nocsg", twRect(120, 1500, 1815, 255), options);
    Check14 = box("Check14", "-optimize", twRect(120, 1740, 1815, 255), options);

    Check6 = box("Check6", "-threads", twRect(2760, 3480, 1200, 255), this);
    Text1 = field("Text1", twRect(3960, 3480, 495, 285), this, QStringLiteral("0"));
    Check1 = box("Check1", "-cfg", twRect(120, 3720, 1020, 255), this);
    Text4 = field("Text4", twRect(1140, 3720, 3075, 285), this);
    Command4 = button("Command4", "...", twRect(4320, 3720, 375, 285), this);
    Check5 = box("Check5", "-output", twRect(120, 4080, 1020, 255), this);
    Text2 = field("Text2", twRect(1140, 4080, 3075, 285), this);
    Command5 = button("Command5", "...", twRect(4320, 4080, 375, 285), this);
    Command1 = button("Command1", "&Build", twRect(1200, 4440, 1095, 375), this);
    Command2 = button("Command2", "&Close", twRect(2640, 4440, 1095, 375), this);

    for (QRadioButton* mode : {Option1, Option2, Option3, Option4})
        connect(mode, &QRadioButton::clicked, this, [this, mode] { applyMode(mode); });
    // setChecked() above emitted no clicked signal, so the boxes are matched to the first mode by
    // hand. Code that later switches modes with setChecked() does not reach applyMode() either.
    applyMode(Option1);
    // stateChanged also fires for changes made by code, so however Check5 gets unticked, the
    // folder in Text2 is dropped. Ticking it again does not bring the folder back.
    connect(Check5, &QCheckBox::stateChanged, this, [this] {
        if (Check5->value() == 0)
            Text2->clear();
    });
    connect(Command3, &QPushButton::clicked, File1, &FileList::refresh);
    connect(Command4, &QPushButton::clicked, this, &BSPCForm::chooseConfigFile);
    connect(Command5, &QPushButton::clicked, this, &BSPCForm::chooseOutputFolder);
    connect(Command1, &QPushButton::clicked, this, &BSPCForm::buildClicked);
    connect(Command2, &QPushButton::clicked, this, &BSPCForm::closeClicked);
}

// Option1 enables five boxes and Option2 two others. Option3 and Option4 match neither flag, so
// with them all seven are off.
void BSPCForm::applyMode(QRadioButton* mode)
{
    if (!mode->isChecked())
        return;
    const bool aas = mode == Option1;
    const bool map = mode == Option2;
    const auto set = [](TickBox* b, bool enabled) {
        b->setEnabled(enabled);
        // A disabled box is cleared as well, so no tick from the previous mode stays behind. Going
        // back to that mode enables the box but does not tick it again.
        if (!enabled)
            b->setValue(0);
    };
    for (TickBox* b : {Check8, Check9, Check12, Check13, Check14})
        set(b, aas);
    for (TickBox* b : {Check10, Check11})
        set(b, map);
}

void BSPCForm::chooseOutputFolder()
{
    const auto folder = m_chooser.chooseFolder(this, QStringLiteral("Please Select an output folder for you .aas file"));
    // Without a folder both the field and the tick stay as they were.
    if (!folder)
        return;
    Text2->setText(*folder);
    Check5->setValue(1);
}

void BSPCForm::chooseConfigFile()
{
    // The chooser's answer is stored as it comes: an empty one empties the field, and Check1 is
    // then unticked to match.
    Text4->setText(m_chooser.chooseFile(this, QStringLiteral("Please select your config file!"), QString(),
                                        Text4->text(), {QStringLiteral("Config File (*.*)"), QStringLiteral("All files (*)")}));
    Check1->setValue(Text4->text().isEmpty() ? 0 : 1);
}

void BSPCForm::closeEvent(QCloseEvent* event)
{
    // Qt hides the window only after this handler returns, so closedByBox goes out while it is
    // still shown. A close() call from code arrives here too.
    event->accept();
    emit closedByBox();
}

} // namespace tessark::dialogs
