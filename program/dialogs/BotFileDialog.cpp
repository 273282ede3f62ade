/*
 * Builds the dialog for bspc's modes and options, with the option boxes laid out from the table
 * scripttext::botOptions(). The widgets of a table row are kept in m_rows at that row's index, so
 * they can be reached by row as well as by the named members. Files and folders are chosen here
 * through the Chooser, while building, closing and the full option list only go out as signals.
 * The Chooser is held by reference and must outlive the dialog.
 */
#include "dialogs/BotFileDialog.h"

#include "dialogs/Twips.h"
#include "dialogs/Widgets.h"

#include <QCloseEvent>

namespace tessark::dialogs {

namespace {

constexpr int kOptionsWidth = 2055; // the "Options" frame
constexpr int kFieldHeight = 285;

} // namespace

BotFileDialog::BotFileDialog(Chooser& chooser, QWidget* parent)
    : QWidget(parent)
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("BotFileDialog"));
    setWindowTitle(QStringLiteral("BSPC Options"));
    // The height and kButtonsTop grow by the same kMoreOptionsHeight. The bottom buttons are 375
    // tall, which leaves 4935 - 4440 - 375 = 120 twips below them.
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
    // Must come before the first makeBox() or makeField(), which write into m_rows by index.
    m_rows.resize(scripttext::botOptions().rows.size());
    noverbose = makeBox("Noverbose", options);
    breadthfirst = makeBox("Breathfirst", options);
    nobrushmerge = makeBox("Nobrushmerge", options);
    noliquids = makeBox("Noliquids", options);
    freetree = makeBox("Freetree", options);
    nocsg = makeBox("Nocsg", options);
    optimize = makeBox("Optimize", options);
    // A row without a place of its own above stands in the "Options" frame.
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (scripttext::botOptions().rows[row].kind == scripttext::OptionKind::Switch && !m_rows[row].box)
            m_rows[row].box = optionBox(scripttext::botOptions().rows[row],
                kOptionsWidth - 120 - scripttext::botOptions().rows[row].left, options);

    threads = makeBox("Threads", this);
    threadCount = makeField("Threads", "threadCount", QStringLiteral("0"));
    cfg = makeBox("Cfg", this);
    cfgPath = makeField("Cfg", "cfgPath");
    chooseCfgButton = pushButton("chooseCfgButton", "...", twRect(4320, 3720, 375, 285), this);
    output = makeBox("Output", this);
    outputPath = makeField("Output", "outputPath");
    chooseOutputButton = pushButton("chooseOutputButton", "...", twRect(4320, 4080, 375, 285), this);
    const MoreOptions more = dialogs::moreOptions(120, 4440, 4575, this);
    moreOptions = more.field;
    allOptionsButton = more.listButton;
    constexpr int kButtonsTop = 4440 + kMoreOptionsHeight;
    buildButton = pushButton("buildButton", "&Build", twRect(1200, kButtonsTop, 1095, 375), this);
    closeButton = pushButton("closeButton", "&Close", twRect(2640, kButtonsTop, 1095, 375), this);

    connect(
        refreshButton, &QPushButton::clicked, bspList, [this] { bspList->refresh(platform::Look::Exact); });
    connect(chooseCfgButton, &QPushButton::clicked, this, &BotFileDialog::chooseConfigFile);
    connect(chooseOutputButton, &QPushButton::clicked, this, &BotFileDialog::chooseOutputFolder);
    connect(buildButton, &QPushButton::clicked, this, &BotFileDialog::buildClicked);
    connect(allOptionsButton, &QPushButton::clicked, this, &BotFileDialog::allOptionsClicked);
    connect(closeButton, &QPushButton::clicked, this, &BotFileDialog::closeClicked);
}

TickBox* BotFileDialog::makeBox(const char* key, QWidget* parent)
{
    // The row's index in the table is also its index in m_rows. The key must name a row of the
    // table: Q_ASSERT checks this in debug builds only.
    const std::size_t option = scripttext::rowOfKey(scripttext::botOptions(), key);
    Q_ASSERT(option < m_rows.size());
    const scripttext::OptionRow& row = scripttext::botOptions().rows[option];
    // A box reaches to its field, or within the "Options" frame to the frame's margin.
    const int right = row.kind == scripttext::OptionKind::Switch ? kOptionsWidth - 120 : row.fieldLeft;
    // For example, a switch with left 120 ends at 2055 - 120 = 1935 and is 1815 twips wide.
    return m_rows[option].box = optionBox(row, right - row.left, parent);
}

// Takes the same key as the row's makeBox() call, so that box and field land in one entry of
// m_rows.
QLineEdit* BotFileDialog::makeField(const char* key, const char* name, const QString& text)
{
    const std::size_t option = scripttext::rowOfKey(scripttext::botOptions(), key);
    Q_ASSERT(option < m_rows.size());
    const scripttext::OptionRow& row = scripttext::botOptions().rows[option];
    QLineEdit* field = optionField(row, QString::fromLatin1(name), kFieldHeight, text, this);
    return m_rows[option].field = field;
}

// Every row must have its box by now. The constructor's loop makes one for Switch rows only, so a
// new row of another kind needs a makeBox() line of its own.
void BotFileDialog::enableOptions(const std::function<bool(std::size_t)>& allowed)
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row].box->setEnabled(allowed(row));
}

void BotFileDialog::chooseOutputFolder()
{
    const auto folder
        = m_chooser.chooseFolder(this, QStringLiteral("Please Select an output folder for you .aas file"),
            outputPath->text().isEmpty() ? bspList->path() : outputPath->text());
    // Cancelled: the path and the tick stay as they were.
    if (!folder)
        return;
    outputPath->setText(*folder);
    output->setValue(1);
}

void BotFileDialog::chooseConfigFile()
{
    // A cancelled chooser gives the initial file back, so setting the text then changes nothing
    // and needs no test.
    cfgPath->setText(m_chooser.chooseFile(this, QStringLiteral("Please select your config file!"), QString(),
        cfgPath->text(), { QStringLiteral("Config File (*.*)"), QStringLiteral("All files (*)") }));
    // The tick follows the field: a path, new or kept, sets it and an empty field clears it.
    cfg->setValue(cfgPath->text().isEmpty() ? 0 : 1);
}

// Also runs when code calls close() on the visible dialog, whereas hide() sends no close event.
// The Close button does not lead here by itself: it only emits closeClicked().
void BotFileDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByBox();
}

} // namespace tessark::dialogs
