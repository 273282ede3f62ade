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

    bspList = new FileList(QStringLiteral("bspList"), this);
    bspList->setGeometry(twRect(120, 120, 2400, 3000));
    bspList->setPattern(QStringLiteral("*.bsp"));
    refreshButton = pushButton("refreshButton", "&Refresh", twRect(120, 3180, 2400, 375), this);

    auto* modes = new QGroupBox(QStringLiteral("Mode"), this);
    modes->setObjectName(QStringLiteral("Frame1"));
    modes->setGeometry(twRect(2640, 60, 2055, 1290));
    bsp2aas = optionButton("bsp2aas", "-bsp2aas", twRect(120, 300, 1815, 255), modes);
    bsp2map = optionButton("bsp2map", "-bsp2map", twRect(120, 540, 1815, 255), modes);
    cluster = optionButton("cluster", "-cluster", twRect(120, 780, 1815, 255), modes);
    reach = optionButton("reach", "-reach", twRect(120, 1020, 1815, 255), modes);
    bsp2aas->setChecked(true);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("Frame2"));
    options->setGeometry(twRect(2640, 1410, 2055, 2010));
    noverbose = tickBox("noverbose", "-noverbose", twRect(120, 300, 1815, 255), options);
    breadthfirst = tickBox("breadthfirst", "-breathfirst", twRect(120, 540, 1815, 255), options);
    nobrushmerge = tickBox("nobrushmerge", "-nobrushmerge", twRect(120, 780, 1815, 255), options);
    noliquids = tickBox("noliquids", "-noliquids", twRect(120, 1020, 1815, 255), options);
    freetree = tickBox("freetree", "-freetree", twRect(120, 1260, 1815, 255), options);
    nocsg = tickBox("nocsg", "-nocsg", twRect(120, 1500, 1815, 255), options);
    optimize = tickBox("optimize", "-optimize", twRect(120, 1740, 1815, 255), options);

    threads = tickBox("threads", "-threads", twRect(2760, 3480, 1200, 255), this);
    threadCount = textField("threadCount", twRect(3960, 3480, 495, 285), this, QStringLiteral("0"));
    cfg = tickBox("cfg", "-cfg", twRect(120, 3720, 1020, 255), this);
    cfgPath = textField("cfgPath", twRect(1140, 3720, 3075, 285), this);
    chooseCfgButton = pushButton("chooseCfgButton", "...", twRect(4320, 3720, 375, 285), this);
    output = tickBox("output", "-output", twRect(120, 4080, 1020, 255), this);
    outputPath = textField("outputPath", twRect(1140, 4080, 3075, 285), this);
    chooseOutputButton = pushButton("chooseOutputButton", "...", twRect(4320, 4080, 375, 285), this);
    buildButton = pushButton("buildButton", "&Build", twRect(1200, 4440, 1095, 375), this);
    closeButton = pushButton("closeButton", "&Close", twRect(2640, 4440, 1095, 375), this);

    for (QRadioButton* mode : {bsp2aas, bsp2map, cluster, reach})
        connect(mode, &QRadioButton::clicked, this, [this, mode] { applyMode(mode); });
    applyMode(bsp2aas);
    connect(output, &QCheckBox::stateChanged, this, [this] {
        if (output->value() == 0)
            outputPath->clear();
    });
    connect(refreshButton, &QPushButton::clicked, bspList, &FileList::refresh);
    connect(chooseCfgButton, &QPushButton::clicked, this, &BotFileDialog::chooseConfigFile);
    connect(chooseOutputButton, &QPushButton::clicked, this, &BotFileDialog::chooseOutputFolder);
    connect(buildButton, &QPushButton::clicked, this, &BotFileDialog::buildClicked);
    connect(closeButton, &QPushButton::clicked, this, &BotFileDialog::closeClicked);
}

void BotFileDialog::applyMode(QRadioButton* mode)
{
    if (!mode->isChecked())
        return;
    const bool aas = mode == bsp2aas;
    const bool map = mode == bsp2map;
    const auto set = [](TickBox* b, bool enabled) {
        b->setEnabled(enabled);
        if (!enabled)
            b->setValue(0);
    };
    for (TickBox* b : {noverbose, breadthfirst, freetree, nocsg, optimize})
        set(b, aas);
    for (TickBox* b : {nobrushmerge, noliquids})
        set(b, map);
}

void BotFileDialog::chooseOutputFolder()
{
    const auto folder = m_chooser.chooseFolder(this, QStringLiteral("Please Select an output folder for you .aas file"));
    if (!folder)
        return;
    outputPath->setText(*folder);
    output->setValue(1);
}

void BotFileDialog::chooseConfigFile()
{
    cfgPath->setText(m_chooser.chooseFile(this, QStringLiteral("Please select your config file!"), QString(),
                                        cfgPath->text(), {QStringLiteral("Config File (*.*)"), QStringLiteral("All files (*)")}));
    cfg->setValue(cfgPath->text().isEmpty() ? 0 : 1);
}

void BotFileDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByBox();
}

} // namespace tessark::dialogs
