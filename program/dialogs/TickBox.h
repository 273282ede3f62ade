#pragma once

#include <QCheckBox>

namespace tessark::dialogs {

// A tick box with the values 0 (clear), 1 (ticked) and 2 (greyed, only ever set by code).
// Its reaction runs on stateChanged, so putting a value behaves like the user's change.
class TickBox : public QCheckBox {
    Q_OBJECT
public:
    TickBox(const QString& objectName, const QString& caption, QWidget* parent);

    int value() const;
    void setValue(int value);

protected:
    void nextCheckState() override;
};

} // namespace tessark::dialogs
