/*
 * Supplies the behaviour that concrete widgets override or call: visibility, hit tests, text
 * layout, painting, focus and child drawing, followed by the object list and two colour helpers.
 * Position and size setters only store their value, so obj_rect and text_bounds stay as they were
 * until somebody sets the one and calls layout_text for the other. Changes reach the screen
 * through invalidate, which reports those rectangles to the bench. Children are drawn by
 * paint_children, paint_at and paint calling one another, held in check by two counters per
 * thread.
 */
#include "skin/tc_gui_object.h"

#include "skin/tc_bench.h"
#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_text_cache.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <cmath>
#include <cstring>

bool g_debug_skin_text = false;

namespace
{
// Child frames and labels come from the skin; a hostile one may link them in circles or
// share them many times over. Bound the nesting and the work of one paint.
const int k_max_child_depth = 8;
const int k_child_paint_budget = 4096;
// Shared by all paint_children calls on this thread. A depth of 0 marks the start of a new
// outermost paint, so each increment needs its matching decrement.
thread_local int t_child_depth = 0;
thread_local int t_child_budget = 0;

int round_half(double v)
{
    return (int)(v + 0.5);
}
} // namespace

// Both rectangles repeat the member defaults w = 50 and h = 100, and hold until a derived class or
// layout_text replaces them.
tcGuiObject::tcGuiObject(const char* n, tcBench* b, int s, int t)
    : type_code(t), bench(b), name(n), serial(s), obj_rect(0, 0, 50, 100), text_bounds(0, 0, 50, 100),
      text_flags(Qt::TextSingleLine | Qt::TextDontClip)
{
}

tcGuiObject::~tcGuiObject() = default;

// The base cannot copy itself: callers get null for a class that has no override.
tcGuiObject* tcGuiObject::clone(tcBench*)
{
    return nullptr;
}

tcGuiObject* tcGuiObject::get_parent()
{
    return nullptr;
}

int tcGuiObject::get_kind()
{
    return 2;
}

QWidget* tcGuiObject::get_widget()
{
    return host_widget;
}

void tcGuiObject::create()
{
    if (focus.defined && focus.image)
    {
        focus.image->create(); // its size is known once it has loaded
        // A size marked as given wins over the image's own, separately for each direction: with
        // only w_given set, the height still follows the image.
        if (!focus.w_given) focus.w = focus.image->w;
        if (!focus.h_given) focus.h = focus.image->h;
    }
    created = true;
}

void tcGuiObject::show(bool on)
{
    if (!on)
    {
        // Goes through the virtual hide, so that an override such as the radio group's also runs
        // for show(false).
        hide();
        return;
    }
    if (!visible)
    {
        visible = true;
        invalidate();
    }
}

void tcGuiObject::hide()
{
    if (visible)
    {
        visible = false;
        invalidate();
    }
}

void tcGuiObject::set_text(const char* t)
{
    if (!t) t = "";
    if (text == t) return;
    text = t;
    // Repaints once with the old text bounds and once more after the layout with the new ones.
    // With the second call alone, a text that got shorter would leave its old end on the screen.
    if (visible) invalidate();
    // Before create the layout would be thrown away: create lays the text out.
    if (created) layout_text(alignment);
    if (visible) invalidate();
}

void tcGuiObject::set_bitmap_state(int) {}
void tcGuiObject::set_bitmap(tcGuiImage*) {}
void tcGuiObject::set_x(int v)
{
    x = v;
}
void tcGuiObject::set_y(int v)
{
    y = v;
}
void tcGuiObject::set_h(int v)
{
    h = v;
}
void tcGuiObject::set_w(int v)
{
    w = v;
}
void tcGuiObject::set_text_x(int v)
{
    text_x = v;
}
void tcGuiObject::set_text_y(int v)
{
    text_y = v;
}
void tcGuiObject::set_text_w(int v)
{
    text_w = v;
}
void tcGuiObject::set_text_h(int v)
{
    text_h = v;
}

// The sums are made in long long, so that x + w cannot overflow. With x = 10 and w = 50, px from
// 10 to 60 hits and 61 misses.
bool tcGuiObject::contains(int px, int py)
{
    if (!visible) return false;
    // Both edges count: a point at x + w still hits.
    return (long long)px >= x && (long long)px <= (long long)x + w && (long long)py >= y &&
           (long long)py <= (long long)y + h;
}

// Text may reach beyond the object, so touching either rectangle is enough.
bool tcGuiObject::intersects(const QRect& rect)
{
    if (!visible) return false;
    return rect.intersects(obj_rect) || rect.intersects(text_bounds);
}

bool tcGuiObject::mouse_press(int, int)
{
    return false;
}

void tcGuiObject::mouse_release(int px, int py)
{
    // Hover can only be cleared here, not set: it ends when the button is released outside the
    // object.
    if (hover && accepts_press() && accepts_hover())
    {
        hover = contains(px, py);
        if (!hover) invalidate();
    }
}

bool tcGuiObject::mouse_rpress(int, int)
{
    return false;
}

void tcGuiObject::mouse_rrelease(int px, int py)
{
    if (hover && accepts_rpress() && accepts_hover())
    {
        hover = contains(px, py);
        if (!hover) invalidate();
    }
}

void tcGuiObject::mouse_drag(int, int, int) {}

void tcGuiObject::mouse_hover(int px, int py, int)
{
    // Repaints only when the pointer enters or leaves, not on each move inside.
    if (!accepts_hover()) return;
    bool now = contains(px, py);
    if (now != hover)
    {
        hover = now;
        invalidate();
    }
}

void tcGuiObject::mouse_wheel(int, int) {}
void tcGuiObject::mouse_dclick(int, int) {}
void tcGuiObject::key_press(int, int, int) {}
bool tcGuiObject::accepts_press()
{
    return true;
}
bool tcGuiObject::accepts_rpress()
{
    return false;
}
bool tcGuiObject::accepts_wheel()
{
    return false;
}
bool tcGuiObject::accepts_dclick()
{
    return false;
}
bool tcGuiObject::accepts_hover()
{
    return false;
}
bool tcGuiObject::is_sclickable()
{
    return sclickable;
}
bool tcGuiObject::accepts_keys()
{
    return false;
}
bool tcGuiObject::accepts_escape()
{
    return false;
}
int tcGuiObject::get_min()
{
    return min_value;
}
int tcGuiObject::get_max()
{
    return max_value;
}
void tcGuiObject::set_animate(bool on)
{
    animate = on;
}
void tcGuiObject::tick() {}
bool tcGuiObject::has_focus()
{
    return focused;
}
void tcGuiObject::set_focus(bool on)
{
    focused = on;
    invalidate();
}
bool tcGuiObject::is_navigable()
{
    return false;
}
void tcGuiObject::nav_turn(int) {}
void tcGuiObject::nav_press(bool) {}

void tcGuiObject::paint(QPainter* painter)
{
    paint_focus(painter);
}

// Quarter turns pass unchanged, the rest keeps only its remainder: 180 gives 0, 135 gives 45 and
// -100 gives -10.
int tcGuiObject::normalise_angle(int angle)
{
    if (angle == 0 || angle == 90 || angle == -90) return angle;
    return angle % 90; // C++ keeps the sign of the angle
}

int tcGuiObject::line_space() const
{
    return font ? font->space : 10;
}

// Sets text_bounds, which invalidate and intersects rely on. An empty text takes obj_rect, so
// callers must set obj_rect first; a text box with both sizes given is taken as it stands; any
// other text is measured line by line and then turned. Without a bench or its scratch pixmap the
// old bounds stay.
void tcGuiObject::layout_text(int align)
{
    if (!bench || !bench->scratch_pixmap) return;
    if (text.len == 0)
    {
        text_bounds = obj_rect;
        return;
    }
    if (text_w != 0 && text_h != 0)
    {
        text_bounds = QRect(x + text_x, y + text_y, text_w, text_h);
        return;
    }
    QFont f = qfont ? *qfont : (bench->default_font ? *bench->default_font : QFont());
    QFontMetrics fm(f, bench->scratch_pixmap);
    const QStringList lines = text.to_qstring().split(QLatin1Char('\n'));
    const int space = line_space();
    QRect bounds;
    for (int i = 0; i < lines.size(); i++)
    {
        // Each line is measured in a box of its own, lower by one line space: with a space of 10
        // and a start at 20, the third line begins at 40. The first union works because uniting
        // with a null QRect returns the other rectangle.
        QRect r(x + text_x, y + text_y + i * space, w, h);
        bounds = bounds.united(fm.boundingRect(r, align | Qt::TextSingleLine, lines[i]));
    }

    // The measured box is turned about its top left corner, and text_bounds becomes the upright
    // rectangle around the result.
    const int a = normalise_angle(font ? font->angle : 0);
    const double rad = a * 0.017453292;
    const double s = std::sin(rad), c = std::cos(rad);
    const int W = bounds.width(), H = bounds.height();
    const int x1 = bounds.left(), y1 = bounds.top();
    int l, t, r, b;
    if (a >= 0)
    {
        // Positive angles turn counterclockwise, so the far end of the text rises above y1. A box
        // of 40 by 10 at (100, 100) turned by 90 gives l = 100, t = 60, r = 109 and b = 99, which
        // is 10 wide and 40 high. The -1 is there because a QRect built from two corners includes
        // both.
        l = x1;
        t = y1 - round_half(W * s);
        r = x1 + round_half(H * s) + round_half(W * c) - 1;
        b = y1 + round_half(H * c) - 1;
    }
    else
    {
        l = x1 + round_half(H * s);
        t = y1;
        r = x1 + round_half(W * c) - 1;
        b = y1 + round_half(H * c) - round_half(W * s) - 1;
    }
    text_bounds = QRect(QPoint(l, t), QPoint(r, b));
}

// Describes the text in a look and leaves the drawing to tcTextCache: through the object's own
// cache when upright, directly when turned. The bounds come from the last layout_text, so that
// must have run since the text or position changed.
void tcGuiObject::paint_text(QPainter* painter, int align, int offset, int dx, int dy)
{
    if (text.len == 0 || !painter) return;
    const int a = normalise_angle(font ? font->angle : 0);
    // The QString is kept between paints and converted again only when the text differs.
    if (!(text_source_ == text))
    {
        text_source_ = text;
        qtext_ = text.to_qstring();
    }
    tsTextLook look;
    look.text = qtext_;
    look.font = qfont ? *qfont : (bench && bench->default_font ? *bench->default_font : painter->font());
    look.color = text_color;
    QPoint anchor;
    if (a == 0 && text_w != 0 && text_h != 0)
    {
        // The whole text in the text bounds; offset, dx and dy do not apply here.
        anchor = text_bounds.topLeft();
        look.box = QRect(QPoint(0, 0), text_bounds.size());
        look.flags = align;
    }
    else
    {
        // The position goes into the anchor while the box starts at (0, 0), so moving the object
        // or passing another offset leaves the look itself unchanged.
        anchor = QPoint(x + text_x + offset + dx, y + text_y + offset + dy);
        look.box = QRect(0, 0, w, h);
        look.flags = text_flags | align;
        look.by_line = true;
        look.line_space = line_space();
    }
    if (a == 0)
    {
        if (!text_cache_) text_cache_.reset(new tcTextCache);
        text_cache_->paint(painter, anchor, look);
    }
    else
    {
        text_cache_.reset(); // turned texts are drawn directly
        painter->save();
        // Moving before rotating makes the text turn about its anchor. QPainter turns clockwise
        // for positive angles, hence the reversal: 90 becomes 270, and -90 becomes 450 % 360 = 90.
        painter->translate(anchor);
        painter->rotate((360 - a) % 360);
        tcTextCache::render(painter, look);
        painter->restore();
    }
    if (g_debug_skin_text)
    {
        painter->save();
        painter->setPen(Qt::cyan);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(text_bounds);
        painter->restore();
    }
}

void tcGuiObject::paint_focus(QPainter* painter)
{
    // A focused object whose skin defines no focus block shows no mark at all.
    if (!has_focus() || !focus.defined || !painter) return;
    const QRect r(x + focus.x, y + focus.y, focus.w, focus.h);
    if (focus.image)
    {
        focus.image->draw_stretched(painter, r.x(), r.y(), r.width(), r.height());
        return;
    }
    painter->save();
    painter->setPen(QPen(focus.color, focus.linew));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(r, focus.radius, focus.radius, Qt::AbsoluteSize);
    painter->restore();
}

// Draws the frame first and the labels over it, all placed relative to this object's own x and y.
void tcGuiObject::paint_children(QPainter* painter, int dx, int dy)
{
    if (!painter || (!child_frame && child_labels.isEmpty())) return;
    const bool outermost = t_child_depth == 0;
    // Only the outermost call refills the budget. Nested calls draw on the same 4096, so children
    // shared by many parents cannot multiply the work.
    if (outermost) t_child_budget = k_child_paint_budget;
    if (t_child_depth >= k_max_child_depth) return;
    t_child_depth++;
    // The test against this comes before the decrement, so a skipped link to itself costs no
    // budget.
    if (child_frame && child_frame != this && t_child_budget-- > 0)
        child_frame->paint_at(painter, x + dx, y + dy);
    for (tcGuiObject* label : child_labels)
        if (label && label != this && t_child_budget-- > 0) label->paint_at(painter, x + dx, y + dy);
    t_child_depth--;
}

// Calls the virtual paint, which may enter paint_children again: this is the recursion that the
// depth limit stops. The save and restore pair keeps the shift from reaching the next sibling.
void tcGuiObject::paint_at(QPainter* painter, int dx, int dy)
{
    painter->save();
    painter->translate(dx, dy);
    paint(painter);
    painter->restore();
}

void tcGuiObject::invalidate(const QRect* black_out)
{
    if (!bench) return;
    QRect area = obj_rect.united(text_bounds);
    // Included whether or not the object has the focus, so that losing it also erases the mark.
    if (focus.defined) area = area.united(QRect(x + focus.x, y + focus.y, focus.w, focus.h));
    bench->invalidate(area, black_out);
}

// Position and size go through the virtual setters, so overrides take part; the other settings are
// assigned directly. Fonts, focus image and children are shared pointers, not copies. Name,
// serial, callback context, control id and visibility stay the object's own, and nothing is laid
// out here.
void tcGuiObject::inherit(const tcGuiObject* from)
{
    if (!from || from == this) return;
    set_x(from->x);
    set_y(from->y);
    set_w(from->w);
    set_h(from->h);
    text = from->text;
    set_text_x(from->text_x);
    set_text_y(from->text_y);
    set_text_w(from->text_w);
    set_text_h(from->text_h);
    text_color = from->text_color;
    font = from->font;
    qfont = from->qfont;
    alignment = from->alignment;
    animate = from->animate;
    focus = from->focus;
    // If this object is a child of the source, copying the link would make it its own child; the
    // label list is filtered for the same reason.
    child_frame = from->child_frame == this ? nullptr : from->child_frame;
    child_labels = from->child_labels;
    child_labels.removeAll(this);
    dip = from->dip;
}

// Record and QFont change together: the record gives angle and line space, the QFont the glyphs.
// The text is not laid out again here.
void tcGuiObject::set_font(tcGuiFont* f)
{
    font = f;
    qfont = f ? f->font : nullptr;
}

// ---------------------------------------------------------------------------------------

void tcGuiObjectList::append(tcGuiObject* object)
{
    tsGuiObjectNode* n = new tsGuiObjectNode{object, tail, nullptr};
    if (tail)
        tail->next = n;
    else
        head = n;
    tail = n;
}

// Searches in creation order, so of several objects with the same name only the first can be
// found.
tcGuiObject* tcGuiObjectList::find(const tcString& name) const
{
    for (tsGuiObjectNode* n = head; n; n = n->next)
        if (n->object && n->object->name == name) return n->object;
    return nullptr;
}

tcGuiObject* tcGuiObjectList::find(const char* name) const
{
    if (!name) return nullptr;
    return find(tcString(name));
}

tcGuiObject* tcGuiObjectList::find(const char* name, int type_code) const
{
    tcGuiObject* o = find(name);
    return o && o->type_code == type_code ? o : nullptr;
}

void tcGuiObjectList::free()
{
    tsGuiObjectNode* n = head;
    while (n)
    {
        // Read before the delete, since the node is gone afterwards. Both ends are cleared at the
        // end, so the destructor may run free again.
        tsGuiObjectNode* next = n->next;
        delete n;
        n = next;
    }
    head = tail = nullptr;
}

int tcGuiObjectList::count() const
{
    int c = 0;
    for (tsGuiObjectNode* n = head; n; n = n->next)
        c++;
    return c;
}

// ---------------------------------------------------------------------------------------

QColor hex_to_color(const char* text)
{
    const size_t n = text ? strlen(text) : 0;
    unsigned long long v = 0;
    bool ok = n > 0;
    for (size_t i = 0; ok && i < n; i++)
    {
        const char ch = text[i];
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else
        {
            ok = false;
            break;
        }
        v = v * 16 + d;
        // Tested after each digit, so v stays below 2 to the power of 36 and cannot wrap. Leading
        // zeros pass in any number.
        if (v > 0xFFFFFFFFull) ok = false; // more than one 32-bit number
    }
    const u32 c = ok ? (u32)v : 0;
    // The length of the text picks the layout, not its value: FF8000 is opaque (255, 128, 0), and
    // FF800040 is the same colour with alpha 64. A text that fails to parse gives opaque black up
    // to six characters and fully transparent black beyond.
    if (n <= 6) return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255);
    return QColor((c >> 24) & 0xFF, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

void fill_rect(QPainter* painter, const QRect& rect, const QColor& color)
{
    painter->save();
    painter->setBrush(QBrush(color, Qt::SolidPattern));
    painter->setPen(Qt::NoPen);
    painter->drawRoundedRect(rect, 0, 0);
    painter->restore();
}
