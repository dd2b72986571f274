// The skin file schema: the state tables that drive the XML reader over "skin.xml".
//
// The schema is put together once from three parts:
//   - tc_skin_schema.cpp           the document, "skin", "container", the resources, "image",
//                                  the records, "tablist" and the shared property rows below;
//   - tc_skin_schema_controls.cpp  skin_schema_controls(): labels, frames, buttons, lamps,
//                                  check boxes, knobs, sliders, displays, combos, lists, radio;
//   - tc_skin_schema_graphs.cpp    skin_schema_graphs(): meters and graphs.
//
// How a row is added (in the part's own file):
//   1. Write the element's attribute table (tsXmlAttrRow, ended by {nullptr, 0, nullptr}) and
//      its start handler. An object element's start handler calls
//          skin_master(r)->begin_object(name, attrs, SKIN_STATE_xxx, GUI_TYPE_xxx, maker);
//      which names, finds or makes the object, checks its type code and types the level.
//      Attribute handlers act on skin_object(r) (the object of the current level).
//   2. Put {"element", attrs, start} into the part's content table (elements allowed directly
//      inside "skin" and "container"), and/or into the children table of a state of the part.
//   3. Give every state the part's elements enter a row {SKIN_STATE_xxx, children, end} in the
//      part's state table (ended by {-1, nullptr, nullptr}). Property children can use the
//      shared rows SKIN_ROW_POSITION, SKIN_ROW_TEXT, SKIN_ROW_FOCUS, SKIN_ROW_BITMAP.
//      "frame" and "label" end with skin_end_frame / skin_end_label; a "radiogroup" opens
//      its container with open_anonymous_container and ends with skin_end_container.
//   4. Skin numbers go through eval_expr ("number") or parse_int ("integer"); a value later
//      used as a divisor or an index is clamped to a sound value with a "WARNING: " print.
//      Image references go through image_ref, which refuses objects that are not images.
#pragma once

#include "cmn/util/tc_xml_data.h"

class tcBenchMaster;
class tcGuiObject;

// Parser state ids.
enum
{
    SKIN_STATE_DOCUMENT = 0,
    SKIN_STATE_PROPERTY = 2,
    SKIN_STATE_SKIN = 3,
    SKIN_STATE_CONTAINER = 4,
    SKIN_STATE_COLOR = 5,
    SKIN_STATE_GRADIENT = 6,
    SKIN_STATE_OFFSET = 7,
    SKIN_STATE_REGION = 8,
    SKIN_STATE_FONT = 9,
    SKIN_STATE_LABEL = 10,
    SKIN_STATE_IMAGE = 11,
    SKIN_STATE_FRAME = 12,
    SKIN_STATE_BUTTON = 13,
    SKIN_STATE_COMBO = 14,
    SKIN_STATE_LISTBOX = 15,
    SKIN_STATE_LAMP = 16,
    SKIN_STATE_CHECKBOX = 17,
    SKIN_STATE_DISPLAY = 18,
    SKIN_STATE_KNOB = 19,
    SKIN_STATE_KNOMBO = 20,
    SKIN_STATE_SLIDER = 21,
    SKIN_STATE_RADIOGROUP = 22,
    SKIN_STATE_RADIOITEM = 23,
    SKIN_STATE_METER = 24,
    SKIN_STATE_BARPOS = 25,
    SKIN_STATE_KPGRAPH = 26,
    SKIN_STATE_DYNGRAPH = 27,
    SKIN_STATE_SETTING = 28,
    SKIN_STATE_CONTROL = 29,
    SKIN_STATE_NAVBUTTON = 30,
    SKIN_STATE_NAVKNOB = 31,
    SKIN_STATE_NAVKNOMBO = 32,
    SKIN_STATE_TABLIST = 33,
    SKIN_STATE_FIRST_FREE = 64, // further object elements take ids from here on
};

// One part of the schema.
struct tsSkinSchemaPart
{
    const tsXmlElemRow* content; // allowed inside "skin" and "container"; null name ends; may be null
    const tsXmlStateRow* states; // the part's own states; state -1 ends; may be null
};

tsSkinSchemaPart skin_schema_controls(); // tc_skin_schema_controls.cpp
tsSkinSchemaPart skin_schema_graphs();   // tc_skin_schema_graphs.cpp

// The whole schema, put together on first use.
const tsXmlStateRow* skin_schema();

// True for states whose level context is a tcGuiObject* (the object states above and ids from
// SKIN_STATE_FIRST_FREE on).
bool skin_state_holds_object(int state);

// Handler helpers. Every reader driven by the skin schema is a tcBenchMaster.
tcBenchMaster* skin_master(tcXmlData* reader);
// The object of the current level, or null when the level holds none.
tcGuiObject* skin_object(tcXmlData* reader);
// The value of attribute name in a start handler's list, or null.
const char* skin_attr(const char** attrs, const char* name);

// Shared property elements (their start handler is tcXmlData::inherit_context).
extern const tsXmlAttrRow g_skin_position_attrs[]; // "x", "y", "w", "h" numbers
extern const tsXmlAttrRow g_skin_text_attrs[]; // "value", "x", "y", "w", "h", "color", "font", "align", "dip"
extern const tsXmlAttrRow g_skin_focus_attrs[];  // "x", "y", "w", "h", "image", "color", "linew", "radius"
extern const tsXmlAttrRow g_skin_bitmap_attrs[]; // "state" integer, "image" image
#define SKIN_ROW_POSITION                                                                                    \
    {                                                                                                        \
        "position", g_skin_position_attrs, tcXmlData::inherit_context                                        \
    }
#define SKIN_ROW_TEXT                                                                                        \
    {                                                                                                        \
        "text", g_skin_text_attrs, tcXmlData::inherit_context                                                \
    }
#define SKIN_ROW_FOCUS                                                                                       \
    {                                                                                                        \
        "focus", g_skin_focus_attrs, tcXmlData::inherit_context                                              \
    }
#define SKIN_ROW_BITMAP                                                                                      \
    {                                                                                                        \
        "bitmap", g_skin_bitmap_attrs, tcXmlData::inherit_context                                            \
    }

// End handlers for the parts' state rows.
void skin_end_container(tcXmlData* reader); // closes the innermost container
void skin_end_frame(tcXmlData* reader);     // closes it; the frame becomes the enclosing object's child frame
void skin_end_label(tcXmlData* reader);     // closes it; the label joins the enclosing object's child labels
