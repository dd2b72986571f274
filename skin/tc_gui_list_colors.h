// The nine list colours that combos and list boxes take from their "color" element.
#pragma once

#include <QColor>

struct tsGuiListColors
{
    QColor fg = QColor(192, 192, 192);
    QColor bg = QColor(0, 0, 0);
    QColor fg_list = QColor(128, 128, 128);
    QColor bg_list = QColor(0, 0, 0);
    QColor fg_select = QColor(192, 192, 192);
    QColor bg_select = QColor(0, 0, 128);
    QColor fg_hilite = QColor(192, 128, 128);
    QColor bg_hilite = QColor(0, 0, 0);
    QColor bg_rail = QColor(32, 32, 32);
};
