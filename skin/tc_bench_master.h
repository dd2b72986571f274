// The bench that reads a skin folder's "skin.xml": named resources (COLOR, gradient, FONT,
// OFFSET, REGION), object naming inside containers, serial numbers and the records that the
// control screens read. A skin is outside input: problems go to print as "ERROR: " or
// "WARNING: " texts and loading goes on.
#pragma once

#include "skin/tc_bench.h"
#include "skin/tc_gui_image.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QString>
#include <vector>

class tcGuiFont;
class tcGuiRadioGroup;

struct tsSkinSetting
{
    tcString id, str, min = "0", max = "1", dflt = "0", step, fmt, type;
};

struct tsSkinControl
{
    tcString id, spare, page, display_id, setting, units, type;
};

typedef QMap<QString, tsSkinControl*> tcSkinControlMap;

// Makes the object of one element class; the bench takes it over through add_object.
typedef tcGuiObject* (*tfSkinObjectMaker)(const char* name, tcBench* bench, int serial);

class tcBenchMaster : public tcBench
{
public:
    enum
    {
        MAX_COLORS = 256,
        MAX_GRADIENTS = 64,
        MAX_FONTS = 64,
        MAX_OFFSETS = 10000,
        MAX_REGIONS = 1024,
        FIRST_SERIAL = 10001,
    };
    struct tsColorEntry
    {
        tcString name;
        QColor color;
    };
    struct tsGradientEntry
    {
        tcString name;
        tcString stops;
    };
    struct tsFontEntry
    {
        tcString name;
        tcGuiFont* font;
    };
    struct tsOffsetEntry
    {
        tcString name;
        int value;
    };
    struct tsRegionEntry
    {
        tcString name;
        int x, y, w, h;
    };

    // Registries in order of first definition; reserved at full capacity, so entry
    // pointers stay valid for the life of a build.
    std::vector<tsColorEntry> colors;
    std::vector<tsGradientEntry> gradients;
    std::vector<tsFontEntry> fonts;
    std::vector<tsOffsetEntry> offsets;
    std::vector<tsRegionEntry> regions;
    int serial_counter = FIRST_SERIAL;
    int anonymous_counter = 0;
    tcGVector<tsSkinContainer*> container_stack; // open containers, outermost first
    tcGuiRadioGroup* current_radio_group = nullptr;
    QMap<QString, tsSkinSetting*> setting_map;
    tcSkinControlMap cbox_control_map, combo_control_map, knob_control_map;
    tcGuiImageCache image_cache; // for the pictures of one build
    int decode_threads = 0;      // threads reading the pictures of a build (0: as the machine has)

    explicit tcBenchMaster(const QDir& skin_folder);
    tcBenchMaster();
    ~tcBenchMaster() override;

    const tsXmlStateRow* get_schema() override;
    int parse_file(const char* path) override;
    void clear() override;
    void add_object(tcGuiObject* object) override;
    tcGuiFont* get_font(const char* name) override;
    // Clears, reads the skin, creates every object: 0, or -1 when the file cannot be read.
    virtual int build();

    QColor* get_color(const char* name);
    QColor resolve_color(const char* text);
    tcString resolve_gradient(const char* text);
    int eval_expr(const char* text);
    // The object of that name (any kind), or a new image of that name.
    tcGuiObject* find_image(const char* name);
    tsSkinContainer* find_container(const char* name);
    tcString container_path() const;
    // Full name of the element being read: the container path and its "id", or anonymous_%d.
    tcString object_name(const char** attrs);
    QString skin_folder() const;
    tcSkinControlMap get_control_cboxes() const { return cbox_control_map; }
    tcSkinControlMap get_control_combos() const { return combo_control_map; }
    tcSkinControlMap get_control_knobs() const { return knob_control_map; }

    // --- for the schema handlers (the skin's own rows and those of the widget files) ---
    // Line of the skin file the reader stands on (0 outside a read).
    int current_line();
    // eval_expr without the whole-text OFFSET lookup (the "value" of an "offset" element).
    int eval_expr_plain(const char* text);
    // A skin "integer": leading blanks, sign and digits, as atoi, but clamped to int.
    static int parse_int(const char* text);
    // An image reference: the image of that name, made when absent; null with a warning
    // when the name belongs to an object that is not an image.
    tcGuiImage* image_ref(const char* name);
    // The object an "inherit" attribute names; null when absent. Class-specific settings may
    // be copied only when its type code equals the inheriting object's.
    tcGuiObject* inherit_source(const char* name);
    // Start of an object element: finds the object of the element's full name or makes one
    // with make, types the current level with state and the object as context, and
    // returns it. An existing object of another type code skips the element with a warning.
    tcGuiObject* begin_object(const char* element, const char** attrs, int state, int type_code,
                              tfSkinObjectMaker make);
    // Opens the anonymous container of a "frame", "label" or "radiogroup" element.
    void open_anonymous_container();
    // Closes the innermost container into the container list.
    void close_container();
    // Ends of "frame" and "label": close the container, then attach the element's object to
    // the enclosing object element, if any.
    void end_frame();
    void end_label();
    // Registry lookups by full name; a new entry is appended with the new-entry value, or
    // null is returned after the registry-full message.
    tsColorEntry* color_entry(const tcString& name);
    tsGradientEntry* gradient_entry(const tcString& name);
    tsFontEntry* font_entry(const tcString& name);
    tsOffsetEntry* offset_entry(const tcString& name);
    tsRegionEntry* region_entry(const tcString& name);
    tsSkinTabList* tab_list_for(const tcString& id);
    tsSkinSetting* setting_for(const tcString& name);
    tsSkinControl* control_for(tcSkinControlMap& map, const tcString& name);

private:
    QString skin_folder_;
    // Name -> index into the registry of the same kind.
    QHash<QByteArray, int> color_names_, gradient_names_, font_names_, offset_names_, region_names_;
    void init_registries();
    void empty_registries();
    void free_records();
    void register_default_fonts();
    int eval(const char* text, bool whole_lookup);
    const tsOffsetEntry* find_offset(const char* name, int n) const;
};

// The name of the two fonts every build registers.
#define HBGUI_HFONT "HBGUI_HFONT"
#define HBGUI_MONOFONT "HBGUI_MONOFONT"
