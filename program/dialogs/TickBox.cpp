/*
 * Translates between Qt's check states and the numbers 0, 1 and 2, and keeps clicks from reaching
 * the greyed state.
 */
#include "dialogs/TickBox.h"

namespace tessark::dialogs {

TickBox::TickBox(const QString& objectName, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent)
{
    setObjectName(objectName);
}

int TickBox::value() const
{
    switch (checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        break;
    }
    return 2;
}

void TickBox::setValue(int value)
{
    // Numbers other than 1 and 2 clear the box.
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Replaces Qt's three-state cycle; a click on a greyed box clears it.
void TickBox::nextCheckState()
{
    // A user's click only ever ticks or clears.
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

} // namespace tessark::dialogs
