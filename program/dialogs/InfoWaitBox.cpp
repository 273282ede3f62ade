/*
 * Builds a window that stays on top, with one centred line of text and a two-second timer that the
 * constructor neither starts nor connects.
 */
#include "dialogs/InfoWaitBox.h"

#include "dialogs/Twips.h"

namespace tessark::dialogs {

InfoWaitBox::InfoWaitBox(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("InfoWaitBox"));
    setWindowTitle(QStringLiteral("Retrieving BSP info"));
    label = new QLabel(QStringLiteral("Retrieving BSP info. Please wait."), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    // 1830 - 400 leaves 1430 twips of height for the text.
    label->setGeometry(0, 0, tw(kWidth), tw(kHeight) - tw(400));
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(2000);
}

} // namespace tessark::dialogs
