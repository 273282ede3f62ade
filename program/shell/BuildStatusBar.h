#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;

namespace tessark::shell {

class BuildProgress;

// The frame's foot while a build runs and after it: the stage and its phase, a bar with the
// percent and the stage's time; at the end how the build ended.
class BuildStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit BuildStatusBar(QWidget* parent = nullptr);

    void show(const BuildProgress& progress);

private:
    QLabel* m_text;
    QLabel* m_percent;
    QProgressBar* m_bar;
    QLabel* m_time;
};

} // namespace tessark::shell
