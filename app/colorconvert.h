// Between the window toolkit's colours and the writer's colour values, which
// keep red in the low byte, then green, then blue.
#pragma once

#include <QColor>

#include "pdf/colors.h"

inline QColor toqcolor(TColor color)
{
    const TColor rgb = tarvelin::colortorgb(color);
    return QColor::fromRgb(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                           static_cast<int>((rgb >> 16) & 0xFF));
}

// Alpha is dropped: a colour value is always opaque.
inline TColor fromqcolor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(rgb.red()) | (static_cast<TColor>(rgb.green()) << 8) |
           (static_cast<TColor>(rgb.blue()) << 16);
}
