#include "Look.h"

#include "StartupTrace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace tessark::shell {

namespace {

// Read as what it is: reading a picture by its name alone has every image plug-in loaded to be
// asked whether the file is theirs.
QPixmap readPng(const QString& file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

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

namespace {

// Pictures that Vantrel's windows never show, yet Qt loads for every window that could: the
// title-bar buttons of the frame's child windows (they have none) and the overflow button of the
// toolbar and menu bar (the frame's fixed width always holds them). Skipping them saves a tenth
// of the start.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (icon) {
        case SP_TitleBarMenuButton:
        case SP_TitleBarMinButton:
        case SP_TitleBarMaxButton:
        case SP_TitleBarCloseButton:
        case SP_TitleBarNormalButton:
        case SP_TitleBarShadeButton:
        case SP_TitleBarUnshadeButton:
        case SP_TitleBarContextHelpButton:
            // The child windows ask with themselves or with no widget at all.
            if (!widget || widget->inherits("QMdiSubWindow"))
                return {};
            break;
        case SP_ToolBarHorizontalExtensionButton:
        case SP_ToolBarVerticalExtensionButton:
            return {};
        default:
            break;
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    // Fusion draws a group box's frame from a picture it reads by name alone at the first
    // paint. The same picture, read as a PNG, drawn where Qt 6.4's Fusion draws it (a frame
    // below the title).
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == PE_FrameGroupBox && !groupBoxFrame().isNull()) {
            constexpr int kBelowTitle = 3;
            const int top = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                option->fontMetrics.height())
                + kBelowTitle;
            qDrawBorderPixmap(
                painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), groupBoxFrame());
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    const QPixmap& groupBoxFrame() const
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        if (!m_frameRead) {
            m_frameRead = true;
            if (baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
                m_groupBoxFrame = readPng(
                    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
            }
        }
#endif
        return m_groupBoxFrame;
    }

    mutable bool m_frameRead = false;
    mutable QPixmap m_groupBoxFrame;
};

} // namespace

void applyProgramStyle()
{
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

void applyProgramFont()
{
    QFont font = QApplication::font();
    // Asked of the font database: no font is loaded to find out.
    for (const char* narrow : { "DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial Narrow" }) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(narrow))) {
            font.setFamily(QString::fromLatin1(narrow));
            break;
        }
    }
    // The largest pixel size from 8 to 12 at which "Pause after Vlight" fits the 88 pixels beside
    // its tick box in the main window. Each size measured loads the font at that size, so the
    // first is the one the narrow fonts come to (11), and 12 is measured only when the width at 11
    // leaves room for it (widths grow about in step with the size).
    constexpr qreal kRoom = 88;
    const auto width = [&font](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetricsF(font).horizontalAdvance(QStringLiteral("Pause after Vlight"));
    };
    int size = 11;
    if (const qreal at11 = width(size); at11 > kRoom) {
        do
            --size;
        while (size > 8 && width(size) > kRoom);
    } else if (at11 * 12 / 11 <= kRoom * 1.05 && width(12) <= kRoom) {
        size = 12;
    }
    font.setPixelSize(size);
    QApplication::setFont(font);
}

} // namespace tessark::shell
