/*
 * Paints the icon at 16, 32 and 64 pixels from one set of proportions, so these sizes need no
 * scaling from another picture.
 */
#include "Icon.h"

#include <QPainter>
#include <QPixmap>

namespace tessark::shell {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x8a, 0x1c, 0x12));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // The pen grows with the picture: 2 pixels wide at size 16, 8 at size 64.
        p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), size / 8.0));
        // A stylised "T" over a brush outline.
        p.drawLine(QPointF(size * 0.2, size * 0.25), QPointF(size * 0.8, size * 0.25));
        p.drawLine(QPointF(size * 0.5, size * 0.25), QPointF(size * 0.5, size * 0.8));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tessark::shell
