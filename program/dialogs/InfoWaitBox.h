#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace tessark::dialogs {

// The small box shown while the BSP information run is prepared.
class InfoWaitBox : public QWidget {
    Q_OBJECT
public:
    explicit InfoWaitBox(QWidget* parent = nullptr);

    static constexpr int kWidth = 4800, kHeight = 1830;

    QLabel* label;
    QTimer* timer; // 2000 ms, off at rest
};

} // namespace tessark::dialogs
