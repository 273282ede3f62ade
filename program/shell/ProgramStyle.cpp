#include "shell/ProgramStyle.h"

#include "shell/ProgramIcons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace tessark::shell {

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
