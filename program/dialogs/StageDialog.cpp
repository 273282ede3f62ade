/*
 * Builds the option windows of the compile stages from one class: a layout function supplies
 * sizes, caption and option table, and the constructor turns each table row into a tick box, plus
 * a field unless the row is a switch. The widgets are kept under the index of their table row,
 * which the lookups by name depend on. Button clicks, also those made by Enter and Escape, go out
 * as signals; the window neither closes itself nor acts on the options.
 */
#include "dialogs/StageDialog.h"

#include "dialogs/Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <algorithm>
#include <numeric>
#include <utility>

namespace tessark::dialogs {

namespace {

constexpr int kFieldHeight = 240;

} // namespace

// clang-format off
const StageLayout& bspLayout()
{
    // Made on the first call and kept until the program ends, since StageDialog holds a reference
    // to its layout and not a copy.
    static const StageLayout l{
        .objectName = "BspDialog", .caption = "BSP Options", .options = scripttext::bspOptions(),
        .clientWidth = 3135, .clientHeight = 3135,
        .buttonsTop = 2640, .okLeft = 360, .cancelLeft = 1680, .centreOnFirstLoad = false};
    return l;
}

const StageLayout& visLayout()
{
    static const StageLayout l{
        .objectName = "VisDialog", .caption = "VIS Options", .options = scripttext::visOptions(),
        .clientWidth = 2895, .clientHeight = 1575,
        .buttonsTop = 1080, .okLeft = 240, .cancelLeft = 1560, .centreOnFirstLoad = true};
    return l;
}

const StageLayout& lightLayout()
{
    static const StageLayout l{
        .objectName = "LightDialog", .caption = "LIGHT Options", .options = scripttext::lightOptions(),
        .clientWidth = 2895, .clientHeight = 2805,
        .buttonsTop = 2280, .okLeft = 240, .cancelLeft = 1560, .centreOnFirstLoad = true};
    return l;
}

const StageLayout& vlightLayout()
{
    static const StageLayout l{
        .objectName = "VlightDialog", .caption = "VLIGHT Options", .options = scripttext::vlightOptions(),
        .clientWidth = 3150, .clientHeight = 2565,
        .buttonsTop = 2040, .okLeft = 360, .cancelLeft = 1680, .centreOnFirstLoad = true};
    return l;
}
// clang-format on

StageDialog::StageDialog(const StageLayout& layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    setObjectName(QString::fromLatin1(layout.objectName));
    setWindowTitle(QString::fromLatin1(layout.caption));
    // "More options" takes the place of the buttons, which move down by its height.
    const int height = layout.clientHeight + kMoreOptionsHeight;
    const int buttonsTop = layout.buttonsTop + kMoreOptionsHeight;
    setFixedSize(tw(layout.clientWidth), tw(height));

    auto* frame = new QFrame(this);
    frame->setGeometry(0, 0, tw(layout.clientWidth), tw(height));
    const auto rows = layout.options.rows;
    // Made in reading order, each box before its field: Tab follows the order of making.
    std::vector<std::size_t> reading(rows.size());
    std::iota(reading.begin(), reading.end(), 0);
    // Sorts row numbers, not rows, by top and then left: boxes at (top 480, left 120), (120, 1680)
    // and (120, 120) are made in the order 2, 1, 0.
    std::stable_sort(reading.begin(), reading.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(rows[a].top, rows[a].left) < std::pair(rows[b].top, rows[b].left);
    });
    m_rows.resize(rows.size());
    for (std::size_t i : reading) {
        const scripttext::OptionRow& row = rows[i];
        const bool hasField = row.kind != scripttext::OptionKind::Switch;
        // A box reaches to its field, to the next box of its line, or to the dialog's edge.
        int right = hasField ? row.fieldLeft : layout.clientWidth - 30;
        // With a client width of 3135 the edge is at 3105; a switch at left 120 with a neighbour
        // at 1680 on its line stops at 1650 and so is 1530 wide.
        if (!hasField)
            for (const scripttext::OptionRow& other : rows)
                if (other.top == row.top && other.left > row.left)
                    right = std::min(right, other.left - 30);
        // Stored by table index although made in reading order; box() and field() pair m_rows[i]
        // with options.rows[i].
        m_rows[i].box = optionBox(row, right - row.left, frame);
        if (hasField)
            m_rows[i].field = optionField(
                row, optionName(row) + QStringLiteral("Value"), kFieldHeight, QStringLiteral("0"), frame);
    }
    // Starts 60 twips above the place the layout gives the buttons, which is free because they
    // were moved down.
    m_more = dialogs::moreOptions(120, layout.buttonsTop - 60, layout.clientWidth - 240, frame);
    m_ok = new QPushButton(QStringLiteral("&Ok"), frame);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setGeometry(twRect(layout.okLeft, buttonsTop, 1095, 375));
    // Qt acts on a default button only inside a QDialog; this is a plain QWidget, so keyPressEvent
    // does the work for Enter.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), frame);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(twRect(layout.cancelLeft, buttonsTop, 1095, 375));
    connect(m_ok, &QPushButton::clicked, this, &StageDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &StageDialog::cancelClicked);
    connect(m_more.listButton, &QPushButton::clicked, this, &StageDialog::allOptionsClicked);
}

TickBox* StageDialog::box(const char* name) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (optionName(m_layout.options.rows[i]) == QLatin1String(name))
            return m_rows[i].box;
    return nullptr;
}

// Rows without a field are skipped, so asking for a switch's value gives null, as an unknown name
// does.
QLineEdit* StageDialog::field(const char* name) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].field
            && optionName(m_layout.options.rows[i]) + QStringLiteral("Value") == QLatin1String(name))
            return m_rows[i].field;
    return nullptr;
}

void StageDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter presses "&Ok" and Escape "&Cancel", also while a field has the focus.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused push button takes Enter for itself: with the focus on "&Cancel", Enter cancels
        // instead of accepting.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            m_ok->click();
        return;
    case Qt::Key_Escape:
        m_cancel->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace tessark::dialogs
