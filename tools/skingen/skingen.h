// skingen: generates a skin folder ("skin.xml" and every picture strip it names) from a
// layout table. Each row of a table is one widget; the generator knows per widget kind which
// strips it needs, paints them (sections side by side) and writes the element.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Widget kinds of the layout tables.
enum teGenKind
{
    GEN_LABEL,
    GEN_FRAME,     // gradient box with a child caption label
    GEN_BUTTON,    // strip of 3: normal, hovered, held
    GEN_NAVBUTTON, // one face picture, stretched
    GEN_LAMP,      // strip of 2: off, on
    GEN_CHECKBOX,  // strip of 6: off normal/hovered/held, on normal/hovered/held
    GEN_DISPLAY,
    GEN_KNOB, // knob strip (pointer sweep) and LED ring strip of 24
    GEN_KNOMBO,
    GEN_NAVKNOB,
    GEN_NAVKNOMBO,
    GEN_SLIDER,  // rail strip of 2 and thumb strip of 2; type "vert" or "horz"
    GEN_COMBO,   // arrow strip of 7
    GEN_LISTBOX, // list with the arrow strip as its scroll strip
    GEN_RADIO,   // group of three items, item strip of 6
    GEN_METER,   // two vertical bars: bar strip of 6, over strip of 6
    GEN_KPGRAPH,
    GEN_DYNGRAPH,
};

struct tsGenRow
{
    teGenKind kind;
    const char* id;
    int x, y;
    int w, h;         // widget size, or one section's size for the kinds drawn from strips
    const char* text; // caption
    QRgb color;       // main colour of the widget's pictures
    const char* type; // ring type, combo or list type, slider direction, meter style; may be null
};

struct tsGenLayout
{
    const char* name;
    int w, h;  // skin size: the background picture
    QRgb bg;   // background colour
    QRgb text; // caption colour
    const tsGenRow* rows;
    int count;
};

// The layouts the program knows.
const tsGenLayout* gen_find_layout(const QString& name);

// Strip painters (skingen_paint.cpp). Sections lie side by side; w and h are one section.
QImage gen_background(int w, int h, QColor c);
QImage gen_panel(int w, int h, QColor c);
QImage gen_button(int w, int h, QColor c);
QImage gen_lamp(int w, int h, QColor c);
QImage gen_checkbox(int w, int h, QColor c, bool round);
QImage gen_knob(int size, int sections, QColor c);
QImage gen_led_ring(int size, QColor c);
QImage gen_arrows(int w, int h, QColor c);
QImage gen_rail(int w, int h, bool vertical, QColor c);
QImage gen_thumb(int w, int h, bool vertical, QColor c);
QImage gen_meter_bar(int w, int h);
QImage gen_meter_over(int w, int h);

// Knob strips have this many pointer positions.
const int k_gen_knob_sections = 31;
