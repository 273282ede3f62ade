#include "Look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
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
        p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), size / 8.0));
        // A stylised "T" over a brush outline.
        p.drawLine(QPointF(size * 0.2, size * 0.25), QPointF(size * 0.8, size * 0.25));
        p.drawLine(QPointF(size * 0.5, size * 0.25), QPointF(size * 0.5, size * 0.8));
        icon.addPixmap(pixmap);
    }
    return icon;
}

void applyProgramFont()
{
    QFont font = QApplication::font();
    for (const char* narrow : {"DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial Narrow"}) {
        if (QFontDatabase::families().contains(QLatin1String(narrow))) {
            font.setFamily(QString::fromLatin1(narrow));
            break;
        }
    }
    // "Pause after Vlight" beside its tick box has about 88 pixels in the main window.
    int size = 12;
    do {
        font.setPixelSize(size);
    } while (size-- > 8 && QFontMetrics(font).horizontalAdvance(QStringLiteral("Pause after Vlight")) > 88);
    QApplication::setFont(font);
}

} // namespace tessark::shell
