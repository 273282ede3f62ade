#include "shell/BuildStatusBar.h"

#include "shell/BuildProgress.h"

#include <QLabel>
#include <QProgressBar>

namespace tessark::shell {

BuildStatusBar::BuildStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_text(new QLabel(this))
    , m_percent(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_time(new QLabel(this))
{
    setObjectName(QStringLiteral("buildStatus"));
    setSizeGripEnabled(false); // the frame keeps its size
    m_text->setObjectName(QStringLiteral("buildStatusText"));
    m_bar->setObjectName(QStringLiteral("buildProgress"));
    m_time->setObjectName(QStringLiteral("buildTime"));
    m_percent->setObjectName(QStringLiteral("buildPercent"));
    m_bar->setRange(0, 100);
    m_bar->setFixedWidth(64);
    m_bar->setTextVisible(false); // beside it: on the bar the text would cross its edge
    // The text takes what the bar and the numbers leave, so that the frame keeps its width.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    m_time->setContentsMargins(0, 0, 6, 0); // off the frame's edge
    addWidget(m_text, 1);
    addPermanentWidget(m_percent);
    addPermanentWidget(m_bar);
    addPermanentWidget(m_time);
    hide(); // until the first build reports
}

void BuildStatusBar::show(const BuildProgress& progress)
{
    if (isHidden()) {
        QStatusBar::show();
        // The frame's size is fixed: it grows by the bar, so that the window inside keeps its room.
        if (QWidget* frame = parentWidget())
            frame->setFixedHeight(frame->height() + sizeHint().height());
    }
    if (!progress.running()) {
        m_text->setText(progress.result());
        m_text->setToolTip(progress.result());
        m_percent->hide();
        m_bar->hide();
        m_time->hide();
        return;
    }
    QString text = progress.stage().isEmpty() ? QStringLiteral("Building") : progress.stage();
    if (!progress.phase().isEmpty())
        text += QStringLiteral(" \u00b7 ") + progress.phase();
    m_text->setText(text);
    m_text->setToolTip(text);
    m_bar->setValue(progress.percent().value_or(0));
    m_bar->setVisible(progress.percent().has_value());
    m_percent->setText(QStringLiteral("%1%").arg(progress.percent().value_or(0)));
    m_percent->setVisible(progress.percent().has_value());
    m_time->setText(clockText(progress.lineElapsedMs()));
    m_time->setVisible(!progress.stage().isEmpty());
}

} // namespace tessark::shell
