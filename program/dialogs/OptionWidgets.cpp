/*
 * Turns option rows into placed tick boxes and text fields, and builds the block for options typed
 * freely. Positions are in twips and go through twRect, and each widget is made under the caller's
 * parent.
 */
#include "dialogs/OptionWidgets.h"

#include "dialogs/Twips.h"
#include "dialogs/Widgets.h"

namespace tessark::dialogs {

namespace {

constexpr int kBoxHeight = 255;

} // namespace

QString optionName(const scripttext::OptionRow& row)
{
    // "-threads " loses its first character, whatever it is, and then its outer blanks, which
    // gives "threads".
    return QString::fromLatin1(row.flag).mid(1).trimmed();
}

TickBox* optionBox(const scripttext::OptionRow& row, int width, QWidget* parent)
{
    auto* box = new TickBox(optionName(row), scripttext::optionCaption(row), parent);
    box->setGeometry(twRect(row.left, row.top, width, kBoxHeight));
    box->setEnabled(!row.disabled);
    if (row.tip)
        box->setToolTip(QString::fromLatin1(row.tip));
    return box;
}

QLineEdit* optionField(
    const scripttext::OptionRow& row, const QString& name, int height, const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    // A limit of 0 or less keeps QLineEdit's own. The text is already in place, so setMaxLength
    // cuts it when it is longer.
    if (row.maxLength > 0)
        field->setMaxLength(row.maxLength);
    field->setGeometry(twRect(row.fieldLeft, row.top, row.fieldWidth, height));
    return field;
}

MoreOptions moreOptions(int left, int top, int width, QWidget* parent)
{
    // With a width of 4000 the label gets 2665 and the button starts at left + 2665, ending flush
    // right. The field ends at top + 645, within kMoreOptionsHeight.
    constexpr int kButtonWidth = 1335;
    textLabel("moreOptionsLabel", QStringLiteral("More options:"),
        twRect(left, top + 30, width - kButtonWidth, 255), parent);
    MoreOptions more;
    more.listButton = pushButton("allOptionsButton", "&All Options...",
        twRect(left + width - kButtonWidth, top, kButtonWidth, 300), parent);
    more.listButton->setToolTip(QStringLiteral("Every option the compiler lists for this stage."));
    more.field = textField("moreOptions", twRect(left, top + 360, width, 285), parent);
    more.field->setToolTip(
        QStringLiteral("Options written after the others, as typed: one argument per word."));
    return more;
}

} // namespace tessark::dialogs
