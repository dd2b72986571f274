// The one palette of the program's skin and pictures.
#pragma once

#include <QColor>

// Colours are 0xRRGGBB words whose alpha byte is 0. QColor(QRgb) ignores that byte and gives an
// opaque colour, but the same value stored straight into an ARGB32 pixel would be fully
// transparent; wrap it in QColor, or OR in 0xFF000000 first.
const QRgb k_pal_plate_top = 0x25292F;
const QRgb k_pal_plate_bottom = 0x1A1D21;
const QRgb k_pal_bar_top = 0x2E333A;
const QRgb k_pal_bar_bottom = 0x22262B;
const QRgb k_pal_panel_hi = 0x2B3037;
const QRgb k_pal_panel = 0x22262B;
const QRgb k_pal_well = 0x101316;
const QRgb k_pal_outline = 0x0B0D0F;
const QRgb k_pal_key_top = 0x3A4049;
const QRgb k_pal_key_bottom = 0x2A2F36;
const QRgb k_pal_text = 0xDDE3EA;
const QRgb k_pal_text_dim = 0x8D98A5;
const QRgb k_pal_accent = 0x3AA8F0;
const QRgb k_pal_amber = 0xF2A93B;
const QRgb k_pal_yellow = 0xE8D44A;
const QRgb k_pal_red = 0xE5484D;
const QRgb k_pal_led_green = 0x46D36E;
const QRgb k_pal_display_bg = 0x0A1117;
const QRgb k_pal_display_fg = 0x7FD4FF;
const QRgb k_pal_plot_bg = 0x0B0F13;
const QRgb k_pal_gutter_bg = 0x1A1E23;
const QRgb k_pal_axis_major = 0x35414D;
const QRgb k_pal_axis_minor = 0x1D252D;
