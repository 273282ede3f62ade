#include "shell/ProgramIcons.h"

#include "shell/StartupTrace.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>
#include <map>

namespace tessark::shell {

QPixmap readPng(const QString& file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

namespace {

// The program icon's pictures, each read when first asked for: a start that shows no icon
// (or only one size of it) does not decode the eight files.
class ProgramIconEngine : public QIconEngine {
public:
    static constexpr int kSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int wanted = std::min(size.width(), size.height());
        int chosen = kSizes[std::size(kSizes) - 1];
        for (int s : kSizes)
            if (s >= wanted) {
                chosen = s;
                break;
            }
        QPixmap& picture = m_loaded[chosen];
        if (picture.isNull()) {
            picture = readPng(QStringLiteral(":/icon/%1/net.tessark.Vantrel.png").arg(chosen));
            startup::mark("icon picture read");
        }
        return chosen == wanted || picture.isNull()
            ? picture
            : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({ size.width(), size.height(), kSizes[std::size(kSizes) - 1] });
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int s : kSizes)
            sizes << QSize(s, s);
        return sizes;
    }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("TessarkProgramIcon"); }

private:
    std::map<int, QPixmap> m_loaded;
};

} // namespace

QIcon programIcon()
{
    // The pictures the desktop's menu shows, made by the build from the program's SVG icon.
    // Kept for the whole run (not destroyed after the application object).
    static const QIcon* const icon = [] {
        auto* made = new QIcon(new ProgramIconEngine);
        startup::mark("icon");
        return made;
    }();
    return *icon;
}

QIcon toolbarIcon(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x30, 0x30);
    p.setPen(QPen(ink, 1.6));
    switch (index) {
    case 1: // build: a hammer-like play mark
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({ QPointF(4, 2), QPointF(14, 8), QPointF(4, 14) }));
        break;
    case 2: // play map: a crosshair
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(8, 0.5), QPointF(8, 5));
        p.drawLine(QPointF(8, 11), QPointF(8, 15.5));
        p.drawLine(QPointF(0.5, 8), QPointF(5, 8));
        p.drawLine(QPointF(11, 8), QPointF(15.5, 8));
        break;
    case 4: // information
        p.setBrush(QColor(0x1f, 0x5f, 0xbf));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2));
        p.drawPoint(QPointF(8, 4.5));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        break;
    case 5: // the log: a page with lines
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        for (qreal y : { 5.0, 8.0, 11.0 })
            p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
        break;
    default: // exit
        p.setPen(QPen(QColor(0xb0, 0x20, 0x20), 2.2));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    }
    return QIcon(pixmap);
}

} // namespace tessark::shell
