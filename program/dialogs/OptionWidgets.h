#pragma once

// The widgets of the option rows, made from the rows alike by the stage dialogs and the bot-file
// dialog.

#include "dialogs/TickBox.h"
#include "scripttext/OptionTables.h"
#include "scripttext/ScriptText.h"

#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace tessark::dialogs {

struct OptionWidgets {
    TickBox* box = nullptr;
    QLineEdit* field = nullptr; // none for a switch
};

// The tick box's object name: the flag without its dash and its blank ("threads").
QString optionName(const scripttext::OptionRow& row);

// The row's tick box, `width` twips wide at the row's place, with its caption and tip.
TickBox* optionBox(const scripttext::OptionRow& row, int width, QWidget* parent);
// The row's field, `height` twips high, holding `text`.
QLineEdit* optionField(
    const scripttext::OptionRow& row, const QString& name, int height, const QString& text, QWidget* parent);

// "More options" and the button that lists the compiler's own options: a label and the button on
// one line, the field on the next, `width` twips wide from `left`, `top`.
struct MoreOptions {
    QLineEdit* field = nullptr; // "moreOptions"
    QPushButton* listButton = nullptr; // "allOptionsButton"
};
inline constexpr int kMoreOptionsHeight = 690; // twips, the two lines and the gap after them
MoreOptions moreOptions(int left, int top, int width, QWidget* parent);

} // namespace tessark::dialogs
