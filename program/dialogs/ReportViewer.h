#pragma once

#include "common/Result.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace tessark::dialogs {

// The viewer for the BSP information report and the compile log. It shows a file's text
// exactly as it is.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);

    static constexpr int kWidth = 6720, kHeight = 6375;

    QPlainTextEdit* textView;
    QPushButton* closeButton; // "&Close"

    // Appends the file's text; returns the reason when it cannot be read.
    Status load(const QString& file);

signals:
    // Closed by its button or by the window's close box.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tessark::dialogs
