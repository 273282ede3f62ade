#pragma once

#include <QRect>
#include <QtMath>

namespace tessark::dialogs {

// Layouts are designed in twips; one twip is 1/15 of a logical pixel.
inline int tw(int twips)
{
    return qRound(twips / 15.0);
}
inline QRect twRect(int left, int top, int width, int height)
{
    return { tw(left), tw(top), tw(width), tw(height) };
}

} // namespace tessark::dialogs
