#include "ReportViewer.h"

#include "Twips.h"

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
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Command1 = new QPushButton(QStringLiteral("&Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

std::optional<QString> ReportViewer::load(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    // The report and the log are shown as they are, lines and characters unchanged.
    QString text = QString::fromLocal8Bit(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(Text1->toPlainText() + text);
    return std::nullopt;
}

void ReportViewer::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace tessark::dialogs
