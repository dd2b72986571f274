// skingen: generates skin folders ("skin.xml" and every picture strip it names) from layout
// tables, and the program's own pictures (splash, icon, tree icons). Each row of a table is
// one widget; the generator knows per widget kind which strips it needs, paints them
// (sections side by side) with the layout's look and writes the element.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Widget kinds of the layout tables.
enum teGenKind
{
    GEN_LABEL,     // type: the font id (default F_TITLE); caption left-aligned in its box
    GEN_FRAME,     // gradient box with a child caption label
    GEN_BUTTON,    // strip of 3 per image state (normal, hovered, held); type: caption font
    GEN_NAVBUTTON, // one face picture, stretched
    GEN_LAMP,      // strip of one section per state (states, default 2: off, on); type: one letter
                   // per state, L lit in the colour, G green, R red, A amber, O off
    GEN_CHECKBOX,  // strip of 6: off normal/hovered/held, on normal/hovered/held
    GEN_DISPLAY,   // type: font (default HBGUI_MONOFONT); states: characters (default 12)
    GEN_KNOB,      // knob strip (pointer sweep) and LED ring strip of 24
    GEN_KNOMBO,
    GEN_NAVKNOB,
    GEN_NAVKNOMBO,
    GEN_SLIDER,  // rail strip of 2 and thumb strip of 2; type "vert" or "horz"
    GEN_COMBO,   // arrow strip of 7
    GEN_LISTBOX, // list with the arrow strip as its scroll strip
    GEN_RADIO,   // group of items (items, default three), item strip of 6
    GEN_METER,   // two vertical bars: bar strip of 6, over strip of 6; colour: of the scale (0: C_TEXT)
    GEN_KPGRAPH,
    GEN_DYNGRAPH,
    GEN_STRIP, // a named image only (id is the image's name); type: "dragger" (4) or "cell" (6)
};

// A label colour: the text is not drawn (a label that only holds a text for the code).
const QRgb k_gen_clear = 0x01000000;

struct tsGenRow
{
    teGenKind kind;
    const char* id;
    int x, y;
    int w, h;         // widget size, or one section's size for the kinds drawn from strips
    const char* text; // caption
    QRgb color;       // main colour of the widget's pictures; of the text for labels and displays
    const char* type; // ring type, combo or list type, slider direction, meter style, font; may be null
    int states = 0;   // image states of buttons and lamps, characters of displays; 0: the kind's default
    int text_w = 0;   // width of the caption box of lamps, check boxes and knobs; 0: the kind's default
    // Radio items, "ID=caption" separated by '|', stacked downwards; null: three of the group's name.
    const char* items = nullptr;
};

// Rows written inside a skin container (or at the top level when container is null).
struct tsGenGroup
{
    const char* container;
    const tsGenRow* rows;
    int count;
};

struct tsGenColor
{
    const char* name;
    QRgb rgb;
};

// Art of the background picture (the program's look draws them; the gallery's ignores them).
enum teGenPanel
{
    GEN_PANEL_RAISED, // a raised panel of the front plate
    GEN_PANEL_WELL,   // a recess (under graphs, meters, displays)
    GEN_PANEL_BAR,    // the title bar
    GEN_PANEL_ARROW,  // a signal-flow arrow pointing right
    GEN_PANEL_SCREWS, // rack screws at the four corners of the rectangle
    GEN_PANEL_RULE,   // an engraved horizontal line
};

struct tsGenPanel
{
    int x, y, w, h;
    teGenPanel style;
};

struct tsGenLayout;

// The painters of one look. Sections lie side by side; w and h are one section.
struct tsGenLook
{
    QImage (*background)(const tsGenLayout& layout);
    QImage (*panel)(int w, int h, QColor c);
    QImage (*button)(int w, int h, QColor c, int states);
    QImage (*lamp)(int w, int h, QColor c, int states);
    QImage (*checkbox)(int w, int h, QColor c, bool round);
    QImage (*knob)(int size, int sections, QColor c);
    QImage (*led_ring)(int size, QColor c);
    QImage (*arrows)(int w, int h, QColor c);
    QImage (*rail)(int w, int h, bool vertical, QColor c);
    QImage (*thumb)(int w, int h, bool vertical, QColor c);
    QImage (*meter_bar)(int w, int h);
    QImage (*meter_over)(int w, int h);
    QImage (*dragger)(int w, int h, QColor c); // 4: plain, selected, independent, both
    QImage (*cell)(int w, int h, QColor c);    // 6: off normal/hovered/held, on the same
    // Colours of the widgets drawn by the toolkit.
    QRgb display_bg, display_frame;
    QRgb plot_bg, gutter_bg, gutter_fg, axis_major, axis_minor;
};

struct tsGenLayout
{
    const char* name;
    int w, h;  // skin size: the background picture
    QRgb bg;   // background colour
    QRgb text; // caption colour
    const tsGenRow* rows;
    int count;
    const tsGenLook* look;
    // The background as the image "BKGRND" (the program's skins) rather than the frame
    // "BACKGROUND" over the picture "IMG_BG".
    bool bkgrnd_image = false;
    const tsGenGroup* groups = nullptr; // after rows
    int group_count = 0;
    const tsGenColor* colors = nullptr; // named colours the pages look up
    int color_count = 0;
    const tsGenPanel* panels = nullptr; // background art, in drawing order
    int panel_count = 0;
};

// The layouts the program knows.
const tsGenLayout* gen_find_layout(const QString& name);

// The gallery's look: solid colours, no antialiasing, so that every pixel of a rendered
// skin can be compared exactly with the section it came from (skingen_paint.cpp).
extern const tsGenLook g_gen_flat_look;
// The program's look: a dark broadcast front panel, antialiased (skingen_face.cpp).
extern const tsGenLook g_gen_face_look;

// Knob strips have this many pointer positions.
const int k_gen_knob_sections = 31;

// The program's own pictures (skingen_resources.cpp): splash, icon and tree icons into
// folder, and "kx48pro.qrc" there naming them and the files of the skin folder.
bool gen_resources(const QString& folder, const QString& skin_folder, QString* error);
