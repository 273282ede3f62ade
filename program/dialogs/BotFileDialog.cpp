#include "BotFileDialog.h"

#include "Twips.h"
#include "Widgets.h"

#include <QCloseEvent>

namespace tessark::dialogs {

namespace {

using scripttext::BotOption;

constexpr int kOptionsWidth = 2055; // the "Options" frame
constexpr int kFieldHeight = 285;

} // namespace

BotFileDialog::BotFileDialog(Chooser& chooser, QWidget* parent)
    : QWidget(parent)
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("BotFileDialog"));
    setWindowTitle(QStringLiteral("BSPC Options"));
    setFixedSize(tw(4815), tw(4935 + kMoreOptionsHeight));

    bspList = new FileList(QStringLiteral("bspList"), this);
    bspList->setGeometry(twRect(120, 120, 2400, 3000));
    bspList->setPattern(QStringLiteral("*.bsp"));
    refreshButton = pushButton("refreshButton", "&Refresh", twRect(120, 3180, 2400, 375), this);

    auto* modes = groupBox("modeGroup", "Mode", twRect(2640, 60, 2055, 1290), this);
    bsp2aas = optionButton("bsp2aas", "-bsp2aas", twRect(120, 300, 1815, 255), modes);
    bsp2map = optionButton("bsp2map", "-bsp2map", twRect(120, 540, 1815, 255), modes);
    cluster = optionButton("cluster", "-cluster", twRect(120, 780, 1815, 255), modes);
    reach = optionButton("reach", "-reach", twRect(120, 1020, 1815, 255), modes);
    bsp2aas->setChecked(true);

    auto* options = groupBox("optionGroup", "Options", twRect(2640, 1410, kOptionsWidth, 2010), this);
    m_rows.resize(scripttext::botOptions().rows.size());
    noverbose = makeBox(BotOption::Noverbose, options);
    breadthfirst = makeBox(BotOption::Breadthfirst, options);
    nobrushmerge = makeBox(BotOption::Nobrushmerge, options);
    noliquids = makeBox(BotOption::Noliquids, options);
    freetree = makeBox(BotOption::Freetree, options);
    nocsg = makeBox(BotOption::Nocsg, options);
    optimize = makeBox(BotOption::Optimize, options);

    threads = makeBox(BotOption::Threads, this);
    threadCount = makeField(BotOption::Threads, "threadCount", QStringLiteral("0"));
    cfg = makeBox(BotOption::Cfg, this);
    cfgPath = makeField(BotOption::Cfg, "cfgPath");
    chooseCfgButton = pushButton("chooseCfgButton", "...", twRect(4320, 3720, 375, 285), this);
    output = makeBox(BotOption::Output, this);
    outputPath = makeField(BotOption::Output, "outputPath");
    chooseOutputButton = pushButton("chooseOutputButton", "...", twRect(4320, 4080, 375, 285), this);
    const MoreOptions more = dialogs::moreOptions(120, 4440, 4575, this);
    moreOptions = more.field;
    allOptionsButton = more.listButton;
    constexpr int kButtonsTop = 4440 + kMoreOptionsHeight;
    buildButton = pushButton("buildButton", "&Build", twRect(1200, kButtonsTop, 1095, 375), this);
    closeButton = pushButton("closeButton", "&Close", twRect(2640, kButtonsTop, 1095, 375), this);

    for (QRadioButton* mode : { bsp2aas, bsp2map, cluster, reach })
        connect(mode, &QRadioButton::clicked, this, [this, mode] { applyMode(mode); });
    applyMode(bsp2aas);
    connect(output, &QCheckBox::stateChanged, this, [this] {
        if (output->value() == 0)
            outputPath->clear();
    });
    connect(
        refreshButton, &QPushButton::clicked, bspList, [this] { bspList->refresh(platform::Look::Exact); });
    connect(chooseCfgButton, &QPushButton::clicked, this, &BotFileDialog::chooseConfigFile);
    connect(chooseOutputButton, &QPushButton::clicked, this, &BotFileDialog::chooseOutputFolder);
    connect(buildButton, &QPushButton::clicked, this, &BotFileDialog::buildClicked);
    connect(allOptionsButton, &QPushButton::clicked, this, &BotFileDialog::allOptionsClicked);
    connect(closeButton, &QPushButton::clicked, this, &BotFileDialog::closeClicked);
}

TickBox* BotFileDialog::makeBox(BotOption option, QWidget* parent)
{
    const scripttext::OptionRow& row = scripttext::botOptions().rows[std::size_t(option)];
    // A box reaches to its field, or within the "Options" frame to the frame's margin.
    const int right = row.kind == scripttext::OptionKind::Switch ? kOptionsWidth - 120 : row.fieldLeft;
    return m_rows[std::size_t(option)].box = optionBox(row, right - row.left, parent);
}

QLineEdit* BotFileDialog::makeField(BotOption option, const char* name, const QString& text)
{
    const scripttext::OptionRow& row = scripttext::botOptions().rows[std::size_t(option)];
    QLineEdit* field = optionField(row, QString::fromLatin1(name), kFieldHeight, text, this);
    return m_rows[std::size_t(option)].field = field;
}

scripttext::BotSettings BotFileDialog::settings() const
{
    using scripttext::BotMode;
    const BotMode mode = bsp2aas->isChecked() ? BotMode::Bsp2aas
        : bsp2map->isChecked()                ? BotMode::Bsp2map
        : cluster->isChecked()                ? BotMode::Cluster
        : reach->isChecked()                  ? BotMode::Reach
                                              : BotMode::Unset;
    return { .mode = mode, .options = optionValues(m_rows), .more = moreOptions->text() };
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
    for (TickBox* b : { noverbose, breadthfirst, freetree, nocsg, optimize })
        set(b, aas);
    for (TickBox* b : { nobrushmerge, noliquids })
        set(b, map);
}

void BotFileDialog::chooseOutputFolder()
{
    const auto folder
        = m_chooser.chooseFolder(this, QStringLiteral("Please Select an output folder for you .aas file"),
            outputPath->text().isEmpty() ? bspList->path() : outputPath->text());
    if (!folder)
        return;
    outputPath->setText(*folder);
    output->setValue(1);
}

void BotFileDialog::chooseConfigFile()
{
    cfgPath->setText(m_chooser.chooseFile(this, QStringLiteral("Please select your config file!"), QString(),
        cfgPath->text(), { QStringLiteral("Config File (*.*)"), QStringLiteral("All files (*)") }));
    cfg->setValue(cfgPath->text().isEmpty() ? 0 : 1);
}

void BotFileDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByBox();
}

} // namespace tessark::dialogs
