#include "BotFileDialog.h"

#include "Twips.h"
#include "Widgets.h"

#include <QCloseEvent>
#include <QGroupBox>

namespace tessark::dialogs {


BotFileDialog::BotFileDialog(Chooser& chooser, QWidget* parent)
    : QWidget(parent)
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("BotFileDialog"));
    setWindowTitle(QStringLiteral("BSPC Options"));
    setFixedSize(tw(4815), tw(4935));

    File1 = new FileList(QStringLiteral("File1"), this);
    File1->setGeometry(twRect(120, 120, 2400, 3000));
    File1->setPattern(QStringLiteral("*.bsp"));
    Command3 = pushButton("Command3", "&Refresh", twRect(120, 3180, 2400, 375), this);

    auto* modes = new QGroupBox(QStringLiteral("Mode"), this);
    modes->setObjectName(QStringLiteral("Frame1"));
    modes->setGeometry(twRect(2640, 60, 2055, 1290));
    Option1 = optionButton("Option1", "-bsp2aas", twRect(120, 300, 1815, 255), modes);
    Option2 = optionButton("Option2", "-bsp2map", twRect(120, 540, 1815, 255), modes);
    Option3 = optionButton("Option3", "-cluster", twRect(120, 780, 1815, 255), modes);
    Option4 = optionButton("Option4", "-reach", twRect(120, 1020, 1815, 255), modes);
    Option1->setChecked(true);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("Frame2"));
    options->setGeometry(twRect(2640, 1410, 2055, 2010));
    Check8 = tickBox("Check8", "-noverbose", twRect(120, 300, 1815, 255), options);
    Check9 = tickBox("Check9", "-breathfirst", twRect(120, 540, 1815, 255), options);
    Check10 = tickBox("Check10", "-nobrushmerge", twRect(120, 780, 1815, 255), options);
    Check11 = tickBox("Check11", "-noliquids", twRect(120, 1020, 1815, 255), options);
    Check12 = tickBox("Check12", "-freetree", twRect(120, 1260, 1815, 255), options);
    Check13 = tickBox("Check13", "-nocsg", twRect(120, 1500, 1815, 255), options);
    Check14 = tickBox("Check14", "-optimize", twRect(120, 1740, 1815, 255), options);

    Check6 = tickBox("Check6", "-threads", twRect(2760, 3480, 1200, 255), this);
    Text1 = textField("Text1", twRect(3960, 3480, 495, 285), this, QStringLiteral("0"));
    Check1 = tickBox("Check1", "-cfg", twRect(120, 3720, 1020, 255), this);
    Text4 = textField("Text4", twRect(1140, 3720, 3075, 285), this);
    Command4 = pushButton("Command4", "...", twRect(4320, 3720, 375, 285), this);
    Check5 = tickBox("Check5", "-output", twRect(120, 4080, 1020, 255), this);
    Text2 = textField("Text2", twRect(1140, 4080, 3075, 285), this);
    Command5 = pushButton("Command5", "...", twRect(4320, 4080, 375, 285), this);
    Command1 = pushButton("Command1", "&Build", twRect(1200, 4440, 1095, 375), this);
    Command2 = pushButton("Command2", "&Close", twRect(2640, 4440, 1095, 375), this);

    for (QRadioButton* mode : {Option1, Option2, Option3, Option4})
        connect(mode, &QRadioButton::clicked, this, [this, mode] { applyMode(mode); });
    applyMode(Option1);
    connect(Check5, &QCheckBox::stateChanged, this, [this] {
        if (Check5->value() == 0)
            Text2->clear();
    });
    connect(Command3, &QPushButton::clicked, File1, &FileList::refresh);
    connect(Command4, &QPushButton::clicked, this, &BotFileDialog::chooseConfigFile);
    connect(Command5, &QPushButton::clicked, this, &BotFileDialog::chooseOutputFolder);
    connect(Command1, &QPushButton::clicked, this, &BotFileDialog::buildClicked);
    connect(Command2, &QPushButton::clicked, this, &BotFileDialog::closeClicked);
}

void BotFileDialog::applyMode(QRadioButton* mode)
{
    if (!mode->isChecked())
        return;
    const bool aas = mode == Option1;
    const bool map = mode == Option2;
    const auto set = [](TickBox* b, bool enabled) {
        b->setEnabled(enabled);
        if (!enabled)
            b->setValue(0);
    };
    for (TickBox* b : {Check8, Check9, Check12, Check13, Check14})
        set(b, aas);
    for (TickBox* b : {Check10, Check11})
        set(b, map);
}

void BotFileDialog::chooseOutputFolder()
{
    const auto folder = m_chooser.chooseFolder(this, QStringLiteral("Please Select an output folder for you .aas file"));
    if (!folder)
        return;
    Text2->setText(*folder);
    Check5->setValue(1);
}

void BotFileDialog::chooseConfigFile()
{
    Text4->setText(m_chooser.chooseFile(this, QStringLiteral("Please select your config file!"), QString(),
                                        Text4->text(), {QStringLiteral("Config File (*.*)"), QStringLiteral("All files (*)")}));
    Check1->setValue(Text4->text().isEmpty() ? 0 : 1);
}

void BotFileDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByBox();
}

} // namespace tessark::dialogs
