// Base of every skinned widget: a plain object owned by a bench, painted and driven by it.
#pragma once

#include "cmn/util/tc_string.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class QFont;
class QPainter;
class QWidget;
class tcBench;
class tcGuiFont;
class tcGuiImage;
class tcGuiObject;
class tcTextCache;

// Widget callbacks, installed by the widget's owner; a null pointer means no call.
typedef void (*tcGuiValueCallback)(void* context, int control_id, int value);
typedef void (*tcGuiTextCallback)(void* context, int control_id, const char* text);
typedef void (*tcGuiClickCallback)(void* context, int control_id);

// Widget type codes.
enum
{
    GUI_TYPE_LABEL = 3,
    GUI_TYPE_FRAME = 4,
    GUI_TYPE_IMAGE = 5,
    GUI_TYPE_BUTTON = 6,
    GUI_TYPE_LAMP = 7,
    GUI_TYPE_CHECKBOX = 8,
    GUI_TYPE_DISPLAY = 9,
    GUI_TYPE_KNOB = 10,
    GUI_TYPE_KNOMBO = 11,
    GUI_TYPE_SLIDER = 12,
    GUI_TYPE_COMBO = 13,
    GUI_TYPE_LISTBOX = 14,
    GUI_TYPE_RADIOGROUP = 15,
    GUI_TYPE_RADIOITEM = 16,
    GUI_TYPE_METER = 17,
    GUI_TYPE_KPGRAPH = 18,
    GUI_TYPE_DYNGRAPH = 19,
    GUI_TYPE_NAVBUTTON = 20,
    GUI_TYPE_NAVKNOB = 21,
    GUI_TYPE_NAVKNOMBO = 22,
};

// Skin key codes handed to key_press.
enum
{
    SKIN_KEY_RETURN = 0,
    SKIN_KEY_ESCAPE = 1,
    SKIN_KEY_PAGEUP = 3,
    SKIN_KEY_PAGEDOWN = 4,
    SKIN_KEY_UP = 5,
    SKIN_KEY_DOWN = 6,
    SKIN_KEY_LEFT = 7,
    SKIN_KEY_RIGHT = 8,
};

// Set by the application from its ini file: outline every painted text box in cyan.
extern bool g_debug_skin_text;

// The focus block: copied whole by inherit.
struct tsGuiFocus
{
    bool defined = false; // set when the skin gives a focus image or colour
    int x = 0, y = 0;     // relative to the object
    int w = 10, h = 10;
    bool w_given = false, h_given = false;
    tcGuiImage* image = nullptr; // drawn stretched instead of the outline
    QColor color = QColor(192, 192, 192);
    int linew = 2;
    int radius = 4;
};

class tcGuiObject
{
public:
    bool created = false;
    bool visible = false;
    int type_code;
    tcBench* bench;
    bool animate = false;
    // Written by the owner: non-zero ignores user input; bit 1 (value 2) also leaves the value undrawn.
    int disable_state = 0;
    bool focused = false;
    tsGuiFocus focus;
    tcString name; // full name: container path and id
    QWidget* host_widget = nullptr;
    int serial;
    int x = 0, y = 0;
    int h = 100, w = 50;
    QRect obj_rect;
    QRect text_bounds;
    int lpress_x = 0, lpress_y = 0;
    int rpress_x = 0, rpress_y = 0;
    bool hover = false;
    bool pressed = false;
    bool click_pending = false;
    bool sclickable = true;
    QColor fg_color = QColor(0, 0, 0);
    QColor bg_color = QColor(192, 192, 192);
    tcGuiFont* font = nullptr; // bench resource
    QFont* qfont = nullptr;    // the font record's QFont
    tcString text;
    int text_x = 0, text_y = 0, text_w = 0, text_h = 0; // relative; w or h 0: measured
    QColor text_color = QColor(0, 0, 0);
    int alignment = 33;
    int text_flags; // Qt::TextSingleLine | Qt::TextDontClip
    bool dip = true;
    // Child frame (type code 4) and child labels (type code 3); bench objects, not owned here.
    // Kept as base pointers so that the base needs no widget classes.
    tcGuiObject* child_frame = nullptr;
    QList<tcGuiObject*> child_labels;
    int min_value = 0, max_value = 0;
    int control_id = -1;
    void* cb_context = nullptr;

    tcGuiObject(const char* name, tcBench* bench, int serial, int type_code);
    // Objects are deleted while their bench is being cleared or destroyed: a destructor
    // must not call back into the bench (no invalidate, no hide).
    virtual ~tcGuiObject();
    tcGuiObject(const tcGuiObject&) = delete;
    tcGuiObject& operator=(const tcGuiObject&) = delete;

    virtual tcGuiObject* clone(tcBench* bench);
    virtual tcGuiObject* get_parent();
    virtual int get_kind();
    virtual QWidget* get_widget();
    virtual void create();
    virtual void show(bool on);
    virtual void hide();
    virtual void set_text(const char* text);
    virtual void set_bitmap_state(int state);
    virtual void set_bitmap(tcGuiImage* image);
    virtual void set_x(int v);
    virtual void set_y(int v);
    virtual void set_h(int v);
    virtual void set_w(int v);
    virtual void set_text_x(int v);
    virtual void set_text_y(int v);
    virtual void set_text_w(int v);
    virtual void set_text_h(int v);
    virtual bool contains(int px, int py);
    virtual bool intersects(const QRect& rect);
    virtual bool mouse_press(int px, int py);
    virtual void mouse_release(int px, int py);
    virtual bool mouse_rpress(int px, int py);
    virtual void mouse_rrelease(int px, int py);
    virtual void mouse_drag(int px, int py, int modifiers);
    virtual void mouse_hover(int px, int py, int modifiers);
    virtual void mouse_wheel(int delta, int modifiers);
    virtual void mouse_dclick(int px, int py);
    virtual void key_press(int px, int py, int key);
    virtual bool accepts_press();
    virtual bool accepts_rpress();
    virtual bool accepts_wheel();
    virtual bool accepts_dclick();
    virtual bool accepts_hover();
    virtual bool is_sclickable();
    virtual bool accepts_keys();
    virtual bool accepts_escape();
    virtual int get_min();
    virtual int get_max();
    virtual void set_animate(bool on);
    virtual void tick();
    virtual bool has_focus();
    virtual void set_focus(bool on);
    virtual bool is_navigable();
    virtual void nav_turn(int delta);
    virtual void nav_press(bool pressed);
    virtual void paint(QPainter* painter);
    virtual void layout_text(int align);
    virtual void paint_text(QPainter* painter, int align, int offset, int dx, int dy);
    virtual void paint_focus(QPainter* painter);
    virtual void paint_children(QPainter* painter, int dx, int dy);
    // Paints the object with its own position counted from (dx, dy): how paint_children
    // draws a child frame or label. The base translates the painter and calls paint.
    virtual void paint_at(QPainter* painter, int dx, int dy);

    // Asks the bench to repaint the object rectangle, text bounds and focus rectangle.
    void invalidate(const QRect* black_out = nullptr);
    // Copies the inheritable settings of another object (any class); nothing for null.
    // A per-class form calls this first and casts from only when from->type_code matches.
    void inherit(const tcGuiObject* from);
    // The record's QFont becomes the object's; null clears both.
    void set_font(tcGuiFont* f);

    // The font angle brought to 0, 90, -90 or its remainder modulo 90 with its sign.
    static int normalise_angle(int angle);
    // Line spacing of the object's font (the font record's space; 10 without a record).
    int line_space() const;

private:
    // The text drawn once at the painter's scale; rebuilt when its look changes.
    std::unique_ptr<tcTextCache> text_cache_;
    tcString text_source_; // the text qtext_ was converted from
    QString qtext_;
};

// List of objects in creation order; paint and hit-test order is list order.
struct tsGuiObjectNode
{
    tcGuiObject* object;
    tsGuiObjectNode* prev;
    tsGuiObjectNode* next;
};

class tcGuiObjectList
{
public:
    tsGuiObjectNode* head = nullptr;
    tsGuiObjectNode* tail = nullptr;

    tcGuiObjectList() = default;
    ~tcGuiObjectList() { free(); }
    tcGuiObjectList(const tcGuiObjectList&) = delete;
    tcGuiObjectList& operator=(const tcGuiObjectList&) = delete;

    void make_empty() { head = tail = nullptr; }
    void append(tcGuiObject* object);
    tcGuiObject* find(const tcString& name) const;
    tcGuiObject* find(const char* name) const;
    // The first object of that name, only when it has that type code (no further search).
    tcGuiObject* find(const char* name, int type_code) const;
    // Deletes every node, not the objects.
    void free();
    int count() const;
};

// Skin colour text: RRGGBB opaque, or RRGGBBAA for longer texts; not hexadecimal reads as 0.
QColor hex_to_color(const char* text);
// Fills a rectangle without outline.
void fill_rect(QPainter* painter, const QRect& rect, const QColor& color);
