#pragma once

// The widgets of the option rows, made from the rows alike by the stage dialogs and the bot-file
// dialog.

#include "OptionTables.h"
#include "ScriptText.h"
#include "TickBox.h"

#include <QLineEdit>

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

// The values of the rows as the build reads them.
scripttext::OptionValues optionValues(const std::vector<OptionWidgets>& rows);

} // namespace tessark::dialogs
