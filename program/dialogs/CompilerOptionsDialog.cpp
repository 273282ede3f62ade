/*
 * Shows a compiler's options as a table that mirrors the text of one line edit. That text is the
 * record of what is chosen: a tick or a value changes the text, and a change of the text, made
 * here or typed, sets the ticks again. The flag m_updating breaks this circle by marking row
 * changes that come from the text. The dialog starts with a note in place of the table;
 * showOptions() then supplies the rows, and each row finds its option by an index stored in it.
 */
#include "dialogs/CompilerOptionsDialog.h"

#include "dialogs/Twips.h"
#include "scripttext/OptionText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessark::dialogs {

namespace {

constexpr int kWidth = 13500, kHeight = 9000, kValueWidth = 1500; // twips

// The description wraps at its column's width, which the view does not tell the delegate.
class WrappingDelegate : public QStyledItemDelegate {
public:
    WrappingDelegate(QTreeWidget* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem wrapped = option;
        // The style wraps only within a valid rectangle.
        if (index.column() == CompilerOptionsDialog::DescriptionColumn)
            wrapped.rect = { 0, 0, m_list->columnWidth(CompilerOptionsDialog::DescriptionColumn), 1 };
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeWidget* m_list;
};

// Names -a and -b with the argument N give "-a, -b N"; without a value only the names are joined.
// The filter searches this text too, so an option can be found by its argument.
QString caption(const scripttext::CompilerOption& option)
{
    const QString names = option.names.join(QStringLiteral(", "));
    return option.takesValue() ? names + u' ' + option.argument : names;
}

} // namespace

CompilerOptionsDialog::CompilerOptionsDialog(
    QLineEdit* field, const QString& stageCaption, const QString& compilerName, QWidget* parent)
    : QDialog(parent)
    , m_field(field)
    , m_compilerName(compilerName)
{
    setObjectName(QStringLiteral("CompilerOptionsDialog"));
    setWindowTitle(QStringLiteral("%1 Options of %2").arg(stageCaption, compilerName));
    setModal(false);
    resize(tw(kWidth), tw(kHeight));

    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filterField"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    m_note = new QLabel(QStringLiteral("Asking %1…").arg(compilerName), this);
    m_note->setObjectName(QStringLiteral("noteLabel"));
    m_note->setWordWrap(true);
    // Shown in the list's place, its line at the top.
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("optionList"));
    m_list->setHeaderLabels(
        { QStringLiteral("Option"), QStringLiteral("Value"), QStringLiteral("Description") });
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(ValueColumn, QHeaderView::Interactive);
    m_list->setColumnWidth(ValueColumn, tw(kValueWidth));
    // setItemDelegate() does not take ownership; the list deletes the delegate as its parent.
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    // The row heights from WrappingDelegate::sizeHint() hold for one column width only, so a new
    // width of the description needs a new layout.
    connect(m_list->header(), &QHeaderView::sectionResized, m_list, [this](int column) {
        if (column == DescriptionColumn)
            m_list->doItemsLayout();
    });
    m_list->hide();
    m_filter->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    // An auto-default button would be pressed by Enter in the filter field and close the dialog.
    m_close->setAutoDefault(false);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_note);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_close, 0, Qt::AlignRight);

    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_filter, &QLineEdit::textChanged, this, &CompilerOptionsDialog::filter);
    connect(m_list, &QTreeWidget::itemChanged, this, &CompilerOptionsDialog::rowChanged);
    if (m_field)
        connect(m_field, &QLineEdit::textChanged, this, &CompilerOptionsDialog::readField);
}

// May be called again: the old rows go, and the new ones take their ticks from the field and their
// visibility from the filter text still standing.
void CompilerOptionsDialog::showOptions(std::vector<scripttext::CompilerOption> options)
{
    m_options = std::move(options);
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(m_options.size()));
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        const scripttext::CompilerOption& option = m_options[i];
        auto* item = new QTreeWidgetItem({ caption(option), QString(), option.description });
        // The index into m_options, read back by optionOf(). Rows and m_options must therefore be
        // replaced together, as they are here.
        item->setData(NameColumn, Qt::UserRole, qulonglong(i));
        item->setCheckState(NameColumn, Qt::Unchecked);
        item->setToolTip(DescriptionColumn, option.description);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        // Without ItemIsEditable no editor opens, so nothing can be typed into the row of an
        // option that takes no value.
        item->setFlags(option.takesValue() ? flags | Qt::ItemIsEditable : flags);
        items << item;
    }
    m_updating = true;
    m_list->addTopLevelItems(items);
    m_updating = false;
    m_list->setVisible(!m_options.empty());
    m_note->setVisible(m_options.empty());
    m_filter->setEnabled(!m_options.empty());
    m_note->setText(QStringLiteral("%1 lists no options for this stage.").arg(m_compilerName));
    readField();
    filter(m_filter->text());
}

// Names are compared whole and with their case. The pointer is good until the next showOptions(),
// which deletes the rows.
QTreeWidgetItem* CompilerOptionsDialog::row(const QString& name) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (optionOf(m_list->topLevelItem(i)).names.contains(name))
            return m_list->topLevelItem(i);
    return nullptr;
}

const scripttext::CompilerOption& CompilerOptionsDialog::optionOf(const QTreeWidgetItem* item) const
{
    return m_options[item->data(NameColumn, Qt::UserRole).toULongLong()];
}

void CompilerOptionsDialog::readField()
{
    // m_field is a QPointer and turns null when the line edit is deleted; its text then counts as
    // empty.
    const QString text = m_field ? m_field->text() : QString();
    // Setting ticks and values emits itemChanged(). With the flag up, rowChanged() ignores it and
    // does not write back into the field being read.
    m_updating = true;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const scripttext::OptionUse use = scripttext::findOption(text, optionOf(item));
        item->setCheckState(NameColumn, use.present ? Qt::Checked : Qt::Unchecked);
        // A cleared row keeps the value typed into it, for when it is ticked again.
        if (use.present)
            item->setText(ValueColumn, use.value);
    }
    m_updating = false;
}

void CompilerOptionsDialog::rowChanged(QTreeWidgetItem* item, int column)
{
    if (m_updating || !m_field)
        return;
    const scripttext::CompilerOption& option = optionOf(item);
    const bool ticked = item->checkState(NameColumn) == Qt::Checked;
    if (column == ValueColumn) {
        // The field's words are split at blanks: a value is one word.
        const QString value = scripttext::splitWords(item->text(ValueColumn)).value(0);
        // "4 8" is cut to "4": setText() calls rowChanged() anew with the short value, and that
        // inner call updates the field if the row is ticked, so this one stops.
        if (value != item->text(ValueColumn)) {
            item->setText(ValueColumn, value); // comes back here
            return;
        }
        // A value typed into a row without a tick stays in its cell; ticking the row later writes
        // it.
        if (ticked)
            writeField(scripttext::withOption(m_field->text(), option, value));
        return;
    }
    // itemChanged() does not tell what changed in the name cell. If the tick already agrees with
    // the field, there is nothing to write.
    if (column != NameColumn || ticked == scripttext::findOption(m_field->text(), option).present)
        return;
    if (!ticked) {
        writeField(scripttext::withoutOption(m_field->text(), option));
        return;
    }
    // The field's textChanged() runs readField() before this returns, so the cell tested below
    // already shows the value as read back from the field.
    writeField(scripttext::withOption(m_field->text(), option, item->text(ValueColumn)));
    // An option without its value would take the next word as one.
    if (option.takesValue() && item->text(ValueColumn).isEmpty() && isVisible())
        m_list->editItem(item, ValueColumn);
}

void CompilerOptionsDialog::writeField(const QString& text)
{
    // As if typed: the stage dialog hears of it as of any edit.
    m_field->setText(text);
}

// Hides rows without touching their ticks, so a hidden option stays in the field. Blank text shows
// every row; otherwise the text must occur in the caption or the description, whatever its case.
void CompilerOptionsDialog::filter(const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const scripttext::CompilerOption& option = optionOf(item);
        item->setHidden(!wanted.isEmpty() && !caption(option).contains(wanted, Qt::CaseInsensitive)
            && !option.description.contains(wanted, Qt::CaseInsensitive));
    }
}

} // namespace tessark::dialogs
