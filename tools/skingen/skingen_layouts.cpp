// The layout tables: the gallery here, the program's skin in skingen_default.cpp.
#include "skingen.h"

// Looks up a skin layout by name among two candidates: the gallery, built here from a constant row
// table, and the program's own skin, which gen_default_layout() supplies by reference. The
// gallery's record ties its rows to a size, colours and the flat look, and gen_find_layout()
// returns a pointer to the matching record or null.
const tsGenLayout& gen_default_layout();

namespace
{
// One of every widget kind, for looking at a skin's parts together and for the tests. The
// graphs have their usual sizes, buttons four image states and the lamp three.
const tsGenRow k_gallery_rows[] = {
    {GEN_LABEL, "TITLE", 20, 10, 300, 22, "KX48 skin gallery", 0xFFFFFF, nullptr},
    {GEN_FRAME, "FRAME", 20, 44, 110, 50, "Frame", 0x3A5A80, nullptr},
    {GEN_BUTTON, "BUTTON", 150, 44, 64, 24, "Button", 0x3060A0, nullptr, 4},
    {GEN_NAVBUTTON, "NAVBUTTON", 230, 44, 64, 24, "Nav", 0x607030, nullptr},
    {GEN_LAMP, "LAMP", 312, 48, 16, 16, "Lamp", 0x30E040, nullptr, 3},
    {GEN_CHECKBOX, "CHECKBOX", 390, 47, 18, 18, "Check", 0xE0A020, nullptr},
    {GEN_DISPLAY, "DISPLAY", 480, 44, 136, 24, nullptr, 0x40FF80, nullptr},
    {GEN_KNOB, "KNOB", 20, 130, 48, 48, "Knob", 0x20C0FF, "RING_BAR"},
    {GEN_KNOMBO, "KNOMBO", 90, 130, 48, 48, "Knombo", 0xFF8020, "RING_DOT"},
    {GEN_NAVKNOB, "NAVKNOB", 160, 130, 48, 48, "Nav knob", 0x80FF40, "RING_SPREAD"},
    {GEN_NAVKNOMBO, "NAVKNOMBO", 230, 130, 48, 48, "Nav knombo", 0xFF40C0, "RING_PAN"},
    {GEN_SLIDER, "SLIDER_V", 312, 110, 24, 120, nullptr, 0x50A0E0, "vert"},
    {GEN_SLIDER, "SLIDER_H", 360, 140, 140, 24, "Slider", 0x50A0E0, "horz"},
    {GEN_COMBO, "COMBO", 20, 290, 120, 20, "Combo", 0x4070B0, "DROP"},
    {GEN_LISTBOX, "LISTBOX", 160, 290, 110, 80, "List", 0x4070B0, "SINGLE"},
    {GEN_RADIO, "RADIO", 300, 290, 16, 16, "Radio", 0xE04040, nullptr},
    {GEN_METER, "METER", 380, 272, 8, 100, nullptr, 0xC0C0C0, "VU30"},
    {GEN_KPGRAPH, "KPGRAPH", 460, 290, 560, 250, nullptr, 0x20FF20, nullptr},
    {GEN_DYNGRAPH, "DYNGRAPH", 840, 44, 180, 170, nullptr, 0xFFD020, nullptr},
};

// The two graphs end at x 1020 and the lower one at y 540 (290 + 250), so 1040 by 560 leaves a
// margin of 20. The row count, now 19, follows the array by itself; a row placed past those edges
// needs a larger size here.
const tsGenLayout k_gallery = {"gallery",
                               1040,
                               560,
                               0x202428,
                               0xE0E0E0,
                               k_gallery_rows,
                               int(sizeof(k_gallery_rows) / sizeof(k_gallery_rows[0])),
                               &g_gen_flat_look};
} // namespace

// The comparison is exact and case-sensitive, so "Gallery" finds nothing. The caller gets a
// pointer to a record it doesn't own and must not delete.
const tsGenLayout* gen_find_layout(const QString& name)
{
    // The gallery is tested first and would win if both had the same name. A new layout can be
    // found only once its address is in this list.
    for (const tsGenLayout* l : {&k_gallery, &gen_default_layout()})
        if (name == QLatin1String(l->name)) return l;
    return nullptr;
}
