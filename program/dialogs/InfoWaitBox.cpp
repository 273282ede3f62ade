#include "InfoWaitBox.h"

#include "Twips.h"

namespace tessark::dialogs {

InfoWaitBox::InfoWaitBox(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("InfoWaitBox"));
    setWindowTitle(QStringLiteral("Retrieving BSP info"));
    Label1 = new QLabel(QStringLiteral("Retrieving BSP info. Please wait."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 0, tw(kWidth), tw(kHeight) - tw(400));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
}

} // namespace tessark::dialogs
