/*
 * Shows text files in a read-only, unwrapped, fixed-pitch view. Each load adds to what is already
 * shown, and the button goes through the same close event as the window's close box, so the closed
 * signal comes from one place.
 */
#include "dialogs/ReportViewer.h"

#include "dialogs/Twips.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QVBoxLayout>

namespace tessark::dialogs {

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportViewer"));
    resize(tw(kWidth), tw(kHeight));
    textView = new QPlainTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setReadOnly(true);
    textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    textView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textView);
    layout->addWidget(closeButton, 0, Qt::AlignHCenter);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

Status ReportViewer::load(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Failed { f.errorString() };
    // The report and the log are shown as they are, lines and characters unchanged.
    QString text = QString::fromLocal8Bit(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The whole text is set again because the widget's own append would start a new paragraph;
    // this way a second file follows directly on the first one's last character.
    textView->setPlainText(textView->toPlainText() + text);
    return {};
}

void ReportViewer::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace tessark::dialogs
