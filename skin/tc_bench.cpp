/*
 * Holds a skin's objects and routes mouse, key, paint and timer calls to them. Widget coordinates
 * are first converted to skin coordinates by the scale, then the object list is searched in order.
 * An accepted press makes its object the capture, which gets the matching release and, for the
 * left button, the moves between. The last pointer position is remembered because key presses go
 * to the objects under it. The bench owns its objects, containers and tab lists, and clear deletes
 * them.
 */
#include "skin/tc_bench.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <cstring>

namespace
{
// Slack for float scales such as 1.1 whose products are not exact.
const double k_eps = 1e-6;

// The scale 1.1 held as a float is slightly too large, so 11 / 1.1 gives 9.9999998; the slack lets
// it floor to 10 and not 9.
int floor_div(int v, double s)
{
    return (int)std::floor(v / s + k_eps);
}
int ceil_div(int v, double s)
{
    return (int)std::ceil(v / s - k_eps);
}
int floor_mul(int v, double s)
{
    return (int)std::floor(v * s + k_eps);
}
// Here the slack works the other way: 10 * 1.1 gives 11.0000002, which would otherwise round up to
// 12.
int ceil_mul(int v, double s)
{
    return (int)std::ceil(v * s - k_eps);
}

using tAccepts = bool (tcGuiObject::*)();

// The first visible object in list order that takes this kind of input at (sx, sy).
tcGuiObject* first_hit(tcGuiObjectList* list, int sx, int sy, tAccepts takes)
{
    if (!list) return nullptr;
    for (tsGuiObjectNode* n = list->head; n; n = n->next)
    {
        tcGuiObject* o = n->object;
        if (o->visible && (o->*takes)() && o->contains(sx, sy)) return o;
    }
    return nullptr;
}

// A left or right press: 0 taken (the object becomes the capture), 1 refused, 2 nothing there.
int press_at(tcBench* b, int px, int py, tAccepts takes, bool (tcGuiObject::*press)(int, int),
             tcGuiObject** capture)
{
    *capture = nullptr;
    const int sx = b->to_skin_x(px), sy = b->to_skin_y(py);
    // Remembered even when nothing is hit, since key_press looks for its objects at this point.
    b->last_mouse_x = sx;
    b->last_mouse_y = sy;
    tcGuiObject* o = first_hit(b->object_list, sx, sy, takes);
    if (!o) return 2;
    // A refusing object does not become the capture, so later moves hover and the release finds
    // nothing.
    if (!(o->*press)(sx, sy)) return 1;
    *capture = o;
    return 0;
}

// Moves the focus one entry along the active tab list (dir 1 or -1), passing over hidden
// objects. Without a valid focus, forwards starts at the first entry and backwards at the last.
void step_focus(tcBench* b, int dir)
{
    const int n = b->active_tab_list.entries.size;
    if (n == 0) return;
    const bool valid = b->focus_index >= 0 && b->focus_index < n;
    if (valid)
        if (tcGuiObject* o = b->find_object(b->active_tab_list.entries[b->focus_index].buf))
            o->set_focus(false);
    const int start = valid ? b->focus_index : 0;
    // Starts one step outside the list, so the first step lands on an end. With n = 3, forwards
    // goes from -1 to 0 and backwards from 3 to 2; adding n keeps the remainder from going
    // negative.
    int idx = valid ? b->focus_index : (dir > 0 ? -1 : n);
    tcGuiObject* o = nullptr;
    do
    {
        idx = (idx + dir + n) % n;
        // A name without an object ends the search, as does coming back to start, so a list of
        // hidden objects cannot loop for ever.
        o = b->find_object(b->active_tab_list.entries[idx].buf);
    } while (idx != start && o && !o->visible);
    b->focus_index = idx;
    if (o) o->set_focus(true);
}

// Either release goes to the capture's mouse_release.
bool release_at(tcBench* b, int px, int py, tcGuiObject** capture)
{
    const int sx = b->to_skin_x(px), sy = b->to_skin_y(py);
    b->last_mouse_x = sx;
    b->last_mouse_y = sy;
    tcGuiObject* c = *capture;
    if (!c) return false;
    // Cleared first: the release may run a callback that replaces this bench.
    *capture = nullptr;
    // The bench may be gone after this call, so nothing of it may be touched from here on.
    c->mouse_release(sx, sy);
    return true;
}
} // namespace

tcBench::tcBench(tcBench* master) : scratch_pixmap(new QPixmap(10, 10)), master_bench(master)
{
    active_tab_list.id = "Active";
}

tcBench::~tcBench()
{
    delete scratch_pixmap;
    scratch_pixmap = nullptr;
    tcBench::clear();
}

int tcBench::write(FILE*)
{
    return 0;
}

void tcBench::clear_data() {}
void tcBench::data_loaded() {}

const tsXmlStateRow* tcBench::get_schema()
{
    return nullptr;
}

bool tcBench::accepts_keys()
{
    return true;
}

void tcBench::nav_turn(int) {}
void tcBench::nav_press(bool) {}

int tcBench::check_access(int)
{
    return 0;
}

void tcBench::set_scale(float sx, float sy)
{
    // A scale comes from a file; one that is zero, negative or not a number would make
    // every conversion meaningless, so that axis stays unscaled.
    if (!std::isfinite(sx) || sx < 0.05f) sx = 1.0f;
    if (!std::isfinite(sy) || sy < 0.05f) sy = 1.0f;
    // With both axes at 1 the conversions return their input unchanged.
    scaled = !(sx == 1.0f && sy == 1.0f);
    scale_x = sx;
    scale_y = sy;
}

// Rounds to the nearest skin pixel: at scale 2, widget x 5 becomes 3.
int tcBench::to_skin_x(int px) const
{
    return scaled ? (int)(px / (double)scale_x + 0.5) : px;
}

int tcBench::to_skin_y(int py) const
{
    return scaled ? (int)(py / (double)scale_y + 0.5) : py;
}

// QRect's right and bottom are the last pixels inside, so the edge after them is scaled and 1
// taken off again. At scale 1.5, skin columns 1 to 3 become 1 to 5.
QRect tcBench::skin_to_widget(const QRect& a) const
{
    if (!scaled) return a;
    return QRect(QPoint(floor_mul(a.left(), scale_x), floor_mul(a.top(), scale_y)),
                 QPoint(ceil_mul(a.right() + 1, scale_x) - 1, ceil_mul(a.bottom() + 1, scale_y) - 1));
}

// Also rounds outwards, so converting there and back can only grow a rectangle: at scale 1.5,
// widget columns 1 to 5 become skin columns 0 to 3.
QRect tcBench::widget_to_skin(const QRect& a) const
{
    if (!scaled) return a;
    return QRect(QPoint(floor_div(a.left(), scale_x), floor_div(a.top(), scale_y)),
                 QPoint(ceil_div(a.right() + 1, scale_x) - 1, ceil_div(a.bottom() + 1, scale_y) - 1));
}

tcGuiObject* tcBench::find_object(const char* name)
{
    if (!name || !object_list) return nullptr;
    // fromRawData wraps the name without copying it, which is enough for a lookup that keeps no
    // key.
    return object_names_.value(QByteArray::fromRawData(name, (int)strlen(name)), nullptr);
}

int tcBench::mouse_press(int px, int py)
{
    return press_at(this, px, py, &tcGuiObject::accepts_press, &tcGuiObject::mouse_press, &left_capture);
}

int tcBench::mouse_rpress(int px, int py)
{
    return press_at(this, px, py, &tcGuiObject::accepts_rpress, &tcGuiObject::mouse_rpress, &right_capture);
}

bool tcBench::mouse_release(int px, int py)
{
    return release_at(this, px, py, &left_capture);
}

bool tcBench::mouse_rrelease(int px, int py)
{
    return release_at(this, px, py, &right_capture);
}

bool tcBench::mouse_move(int px, int py, int modifiers)
{
    const int sx = to_skin_x(px), sy = to_skin_y(py);
    // A drag goes to the capture alone, wherever the pointer is, and leaves the remembered
    // position at the press.
    if (left_capture)
    {
        left_capture->mouse_drag(sx, sy, modifiers);
        return true;
    }
    last_mouse_x = sx;
    last_mouse_y = sy;
    if (object_list)
        for (tsGuiObjectNode* n = object_list->head; n; n = n->next)
            if (n->object->visible && n->object->accepts_hover()) n->object->mouse_hover(sx, sy, modifiers);
    return false;
}

bool tcBench::mouse_wheel(int px, int py, int delta, int modifiers)
{
    tcGuiObject* o = first_hit(object_list, to_skin_x(px), to_skin_y(py), &tcGuiObject::accepts_wheel);
    if (!o) return false;
    o->mouse_wheel(delta, modifiers);
    return true;
}

bool tcBench::mouse_dclick(int px, int py)
{
    const int sx = to_skin_x(px), sy = to_skin_y(py);
    last_mouse_x = sx;
    last_mouse_y = sy;
    tcGuiObject* o = first_hit(object_list, sx, sy, &tcGuiObject::accepts_dclick);
    if (!o) return false;
    o->mouse_dclick(sx, sy);
    return true;
}

// Each key-taking object under the last pointer position gets the key, not just the first. Escape
// also reaches objects elsewhere, even hidden ones, if they accept it, but that does not count as
// taken.
bool tcBench::key_press(int key)
{
    bool taken = false;
    if (!object_list) return false;
    for (tsGuiObjectNode* n = object_list->head; n; n = n->next)
    {
        tcGuiObject* o = n->object;
        if (!o->accepts_keys()) continue;
        if (o->visible && o->contains(last_mouse_x, last_mouse_y))
        {
            o->key_press(last_mouse_x, last_mouse_y, key);
            taken = true;
        }
        else if (key == SKIN_KEY_ESCAPE && o->accepts_escape())
            o->key_press(last_mouse_x, last_mouse_y, SKIN_KEY_ESCAPE);
    }
    return taken;
}

// Changes area in place: when scaled, the caller gets it back in skin coordinates. Objects are
// painted in list order, so later ones cover earlier ones.
void tcBench::paint(QPainter* painter, QRect& area)
{
    painter->save();
    if (scaled)
    {
        painter->scale(scale_x, scale_y);
        // Rounded outwards: at fractional scales a skin pixel half inside the area counts.
        area = widget_to_skin(area);
    }
    if (object_list)
        for (tsGuiObjectNode* n = object_list->head; n; n = n->next)
            if (n->object->intersects(area)) n->object->paint(painter);
    painter->restore();
}

void tcBench::tick()
{
    if (!object_list) return;
    for (tsGuiObjectNode* n = object_list->head; n; n = n->next)
        n->object->tick();
}

void tcBench::clear()
{
    // The captures point into the object list, so they are dropped before the objects are deleted.
    left_capture = right_capture = nullptr;
    if (object_list)
    {
        for (tsGuiObjectNode* n = object_list->head; n; n = n->next)
            delete n->object;
        delete object_list;
        object_list = nullptr;
    }
    // The map holds plain pointers to the objects just deleted.
    object_names_.clear();
    for (int i = 0; i < container_list.size; i++)
        delete container_list[i];
    container_list.clear();
    for (int i = 0; i < tab_lists.size; i++)
        delete tab_lists[i];
    tab_lists.clear();
    // Only forgotten, not deleted, unlike the lists above.
    default_font = nullptr;
    default_fixed_font = nullptr;
}

// Takes ownership: clear deletes the object. The name is copied as the key here, so it must be set
// before the call.
void tcBench::add_object(tcGuiObject* object)
{
    if (!object) return;
    if (!object_list) object_list = new tcGuiObjectList;
    object_list->append(object);
    // A later object of a name already taken stays unreachable by name, as in a list search.
    const QByteArray key(object->name.buf, object->name.len);
    if (!object_names_.contains(key)) object_names_.insert(key, object);
}

tcGuiFont* tcBench::get_font(const char* name)
{
    // This class has no fonts of its own and passes the request up the chain of masters; without
    // one the result is null.
    return master_bench ? master_bench->get_font(name) : nullptr;
}

// Builds Qt alignment flags from a vertical and a horizontal letter: "br" gives 64 + 2 = 66.
// Unknown letters mean top and left, so an empty code gives 32 + 1 = 33 and "c" alone 128 + 1 =
// 129.
int tcBench::alignment_code(const char* code)
{
    if (!code || !*code) return 33;
    int v = code[0] == 'b' ? 64 : code[0] == 'c' ? 128 : 32;
    const char h = code[1];
    v += h == 'c' ? 4 : h == 'r' ? 2 : 1;
    return v;
}

// Goes through all entries, so a focus set on an object by other means is removed too.
void tcBench::clear_focus()
{
    for (int i = 0; i < active_tab_list.entries.size; i++)
        if (tcGuiObject* o = find_object(active_tab_list.entries[i].buf)) o->set_focus(false);
    focus_index = -1;
}

void tcBench::set_focus(const char* name)
{
    if (!name) return;
    for (int i = 0; i < active_tab_list.entries.size; i++)
        if (active_tab_list.entries[i] == name)
        {
            // Has to come before the assignment, because it resets focus_index to -1. A name that
            // is not in the active tab list leaves the focus where it was.
            clear_focus();
            focus_index = i;
            if (tcGuiObject* o = find_object(name)) o->set_focus(true);
            return;
        }
}

void tcBench::focus_next()
{
    step_focus(this, 1);
}

void tcBench::focus_prev()
{
    step_focus(this, -1);
}

// An empty id finds nothing, even if a list without an id exists.
tsSkinTabList* tcBench::find_tab_list(const char* id)
{
    if (!id || !*id) return nullptr;
    for (int i = 0; i < tab_lists.size; i++)
        if (tab_lists[i]->id == id) return tab_lists[i];
    return nullptr;
}
