// The run-time container of one loaded skin: owns the skin objects, paints them onto the
// host widget, converts host input to skin pixels and dispatches it, keeps the containers
// and tab lists, moves the keyboard focus and drives the animation tick.
#pragma once

#include "cmn/util/tc_gvector.h"
#include "cmn/util/tc_string.h"
#include "cmn/util/tc_xml_data.h"
#include "skin/tc_gui_object.h"

#include <QByteArray>
#include <QHash>
#include <QRect>

class QFont;
class QPainter;
class QPixmap;

// One container of the skin and the full names of the objects made while it was innermost.
struct tsSkinContainer
{
    tcString name; // full name
    tcGVector<tcString> members;
    tcString segment; // what it adds to the names inside it: its id, or its anonymous name
};

// One tab list: object names, in order.
struct tsSkinTabList
{
    tcString id;
    tcGVector<tcString> entries;

    tcString get_id() const { return id; }
};

class tcBench : public tcXmlData
{
public:
    tcGuiObject* left_capture = nullptr;
    tcGuiObject* right_capture = nullptr;
    QFont* default_font = nullptr;       // QFont of HBGUI_HFONT
    QFont* default_fixed_font = nullptr; // QFont of HBGUI_MONOFONT
    QPixmap* scratch_pixmap;             // where objects measure text outside painting
    bool scaled = false;
    float scale_x = 1.0f, scale_y = 1.0f; // widget pixels per skin pixel
    int last_mouse_x = -1, last_mouse_y = -1;
    tcGuiObjectList* object_list = nullptr;
    tcGVector<tsSkinContainer*> container_list;
    tcGVector<tsSkinTabList*> tab_lists;
    int focus_index = -1;
    tsSkinTabList active_tab_list;
    tcBench* master_bench;

    explicit tcBench(tcBench* master);
    ~tcBench() override;
    tcBench(const tcBench&) = delete;
    tcBench& operator=(const tcBench&) = delete;

    int write(FILE* file) override;
    void clear_data() override;
    void data_loaded() override;
    const tsXmlStateRow* get_schema() override;

    virtual bool accepts_keys();
    virtual void focus_next();
    virtual void focus_prev();
    virtual void nav_turn(int delta);
    virtual void nav_press(bool pressed);
    // 0 lets a widget change its value; non-zero makes it ignore the user action.
    virtual int check_access(int control_id);
    // Prepares the host window for the loaded skin (flags, size = skin size times the scale).
    virtual void setup_window() = 0;
    virtual void paint(QPainter* painter, QRect& area);
    // area is in skin pixels; the host widget is to repaint it soon. black_out, when given,
    // will be covered completely by the caller's own drawing.
    virtual int invalidate(QRect& area, const QRect* black_out) = 0;
    virtual void tick();
    virtual void clear();
    virtual void add_object(tcGuiObject* object);
    // Message sink for "ERROR: " and "WARNING: " texts; skin texts go in as arguments only.
    virtual void print(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual tcGuiFont* get_font(const char* name);

    void set_scale(float sx, float sy);
    // The first object added under that name (names compare byte for byte).
    tcGuiObject* find_object(const char* name);

    // Dispatchers take widget pixels.
    int mouse_press(int px, int py);
    int mouse_rpress(int px, int py);
    bool mouse_release(int px, int py);
    bool mouse_rrelease(int px, int py);
    bool mouse_move(int px, int py, int modifiers);
    bool mouse_wheel(int px, int py, int delta, int modifiers);
    bool mouse_dclick(int px, int py);
    bool key_press(int key);

    static int alignment_code(const char* code);

    void set_focus(const char* name);
    void clear_focus();
    tsSkinTabList* find_tab_list(const char* id);

    // Widget pixel to skin pixel (x / scale + 0.5, truncated) when scaled.
    int to_skin_x(int px) const;
    int to_skin_y(int py) const;
    // Skin rectangle to the widget pixels it touches, rounded outwards at fractional scales.
    QRect skin_to_widget(const QRect& area) const;
    // Widget rectangle to the skin pixels whose drawing can reach it, rounded outwards.
    QRect widget_to_skin(const QRect& area) const;

private:
    // Full name -> first object of that name, so that building a skin stays linear.
    QHash<QByteArray, tcGuiObject*> object_names_;
};
