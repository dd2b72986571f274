/*
 * Keeps one item selected out of a group. A press marks the item as down, and its release passes
 * the click to the group, which moves the selection and then calls value_cb. The group's create
 * places and finishes the items and chooses the first selection, so items have to be added before
 * it; until then clicks and set_selected are ignored. Group and items point at each other, and
 * whichever is destroyed first cuts the link.
 */
#include "skin/tc_gui_radio_group.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

// ---- tcGuiRadioItem ----

tcGuiRadioItem::tcGuiRadioItem(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_RADIOITEM)
{
}

tcGuiRadioItem::~tcGuiRadioItem()
{
    if (group) group->remove_item(this);
}

// The copy is unselected and belongs to no group, so it cannot be shown until add_item links it.
tcGuiObject* tcGuiRadioItem::clone(tcBench* b)
{
    tcGuiRadioItem* c = new tcGuiRadioItem(name.buf, b, serial);
    c->inherit(this);
    c->offset_x = offset_x;
    c->offset_y = offset_y;
    c->tx = tx;
    c->ty = ty;
    c->tx_given = tx_given;
    c->ty_given = ty_given;
    c->image = image;
    return c;
}

tcGuiObject* tcGuiRadioItem::get_parent()
{
    return group;
}

void tcGuiRadioItem::create()
{
    // The group finishes its items; an item outside any group only takes the base.
    if (!created) tcGuiObject::create();
}

void tcGuiRadioItem::finish(int group_x, int group_y)
{
    tcGuiObject::create();
    set_x(offset_x + group_x);
    set_y(offset_y + group_y);
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    // The order matters from here on: the default text position needs the final width (w = 20 puts
    // the text at 30), and layout_text falls back to obj_rect for an empty text.
    tcGuiInput::size_to_section(this, image);
    text_x = tx_given ? tx : w * 3 / 2;
    text_y = ty_given ? ty : 0;
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
    created = true;
}

// An item without a group ignores the call, for false as well.
void tcGuiRadioItem::show(bool on)
{
    if (group) tcGuiObject::show(on);
}

bool tcGuiRadioItem::mouse_press(int, int)
{
    // A disabled group disables its items.
    if (group && group->disable_state) return false;
    return tcGuiInput::press_down(this, &down);
}

void tcGuiRadioItem::mouse_drag(int px, int py, int)
{
    tcGuiInput::track_down(this, &down, px, py);
}

void tcGuiRadioItem::mouse_release(int px, int py)
{
    // The drag helper gets down by pointer, and only an item still down at the release counts as
    // clicked.
    if (down)
    {
        down = false;
        invalidate();
        if (group) group->item_clicked(this);
    }
    // Runs after the group's callback, so the callback must not delete the item.
    tcGuiObject::mouse_release(px, py);
}

// Picks the part of the image for the current state. With six sections, 0 to 2 are unselected and
// 3 to 5 selected, each as normal, hovered and down: selected and hovered gives 3 + 1 = 4. Bit 2
// of disable_state hides the selection there, and gives the third section of three. No image or
// any other count gives 0.
int tcGuiRadioItem::section() const
{
    int n = image ? image->sections : 0;
    switch (n)
    {
    case 2:
        return selected ? 1 : 0;
    case 3:
        return (disable_state & 2) ? 2 : selected ? 1 : 0;
    case 6:
        if (disable_state & 2) return hover ? 1 : 0;
        return (selected ? 3 : 0) + (down ? 2 : hover ? 1 : 0);
    default:
        return 0;
    }
}

void tcGuiRadioItem::paint(QPainter* painter)
{
    if (!visible) return;
    if (image) image->draw_section(painter, x, y, section());
    paint_text(painter, 33, 0, 0, 0);
    paint_focus(painter);
}

// ---- tcGuiRadioGroup ----

tcGuiRadioGroup::tcGuiRadioGroup(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_RADIOGROUP)
{
    // Replaces the base's 50 by 100, so a group without a child frame takes up no space unless a
    // size is set.
    w = 0;
    h = 0;
}

tcGuiRadioGroup::~tcGuiRadioGroup()
{
    // Items deleted after their group must not reach back into it.
    for (tsGuiObjectNode* n = items.head; n; n = n->next)
        static_cast<tcGuiRadioItem*>(n->object)->group = nullptr;
}

// The item must not be in another group already: it remembers only its latest one, and its
// destructor unlinks it from that one alone.
void tcGuiRadioGroup::add_item(tcGuiRadioItem* item)
{
    if (!item) return;
    item->group = this;
    item->group_name = name;
    items.append(item);
}

void tcGuiRadioGroup::remove_item(tcGuiRadioItem* item)
{
    // A node without a neighbour on one side is the head or tail, so that end of the list moves
    // instead. The node is deleted, not the item, and no other item gets selected in its place.
    for (tsGuiObjectNode* n = items.head; n; n = n->next)
        if (n->object == item)
        {
            (n->prev ? n->prev->next : items.head) = n->next;
            (n->next ? n->next->prev : items.tail) = n->prev;
            delete n;
            return;
        }
}

tcGuiRadioItem* tcGuiRadioGroup::current() const
{
    for (tsGuiObjectNode* n = items.head; n; n = n->next)
        if (static_cast<tcGuiRadioItem*>(n->object)->selected) return static_cast<tcGuiRadioItem*>(n->object);
    return nullptr;
}

void tcGuiRadioGroup::set_selected(tcGuiRadioItem* item)
{
    if (!created) return;
    for (tsGuiObjectNode* n = items.head; n; n = n->next)
    {
        tcGuiRadioItem* it = static_cast<tcGuiRadioItem*>(n->object);
        if (it != item && it->selected)
        {
            it->selected = false;
            if (it->visible) it->invalidate();
        }
    }
    // The loop has already cleared the others, so null or an item of another group leaves nothing
    // selected.
    if (!item || item->group != this)
    {
        selected_name = "";
        return;
    }
    selected_name = item->name;
    item->selected = true;
    if (item->visible) item->invalidate();
}

void tcGuiRadioGroup::item_clicked(tcGuiRadioItem* item)
{
    // Clicking the selected item again changes nothing and makes no callback.
    if (!created || item->selected) return;
    tcGuiRadioItem* cur = current();
    if (cur)
    {
        cur->selected = false;
        if (cur->visible) cur->invalidate();
    }
    item->selected = true;
    item->invalidate();
    selected_name = item->name;
    // Comes last, so that a handler asking for current or selected_name sees the new choice.
    if (value_cb) value_cb(cb_context, control_id, item->control_id);
}

void tcGuiRadioGroup::inherit_radio_group(const tcGuiObject* from)
{
    inherit(from);
    // The type code test is what makes the cast valid; any other class passes on only the base
    // settings.
    if (from && from->type_code == type_code)
        default_image = static_cast<const tcGuiRadioGroup*>(from)->default_image;
}

// The copy starts with an empty item list and no value_cb.
tcGuiObject* tcGuiRadioGroup::clone(tcBench* b)
{
    tcGuiRadioGroup* c = new tcGuiRadioGroup(name.buf, b, serial);
    c->inherit_radio_group(this);
    return c;
}

void tcGuiRadioGroup::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    if (child_frame)
    {
        // The frame comes after its group in the bench's list: finish it now so that a frame
        // sized by its image gives its size.
        if (!child_frame->created) child_frame->create();
        w = child_frame->w;
        h = child_frame->h;
    }
    // Loaded before the loop, because items without an image take this one and are finished with
    // it.
    if (default_image) default_image->create();
    for (tsGuiObjectNode* n = items.head; n; n = n->next)
    {
        tcGuiRadioItem* it = static_cast<tcGuiRadioItem*>(n->object);
        if (!it->image) it->image = default_image;
        it->finish(x, y);
    }
    // The item named by selected_name wins; if there is none of that name, the first item is
    // taken.
    tcGuiObject* named = items.find(selected_name.buf, GUI_TYPE_RADIOITEM);
    tcGuiRadioItem* sel = named ? static_cast<tcGuiRadioItem*>(named) : nullptr;
    if (!sel && items.head) sel = static_cast<tcGuiRadioItem*>(items.head->object);
    if (sel)
    {
        // Writes the flag of every item, so that any left set earlier is cleared and just the
        // chosen one stays selected.
        for (tsGuiObjectNode* n = items.head; n; n = n->next)
            static_cast<tcGuiRadioItem*>(n->object)->selected = n->object == sel;
        selected_name = sel->name;
    }
    else
    {
        if (bench) bench->print("WARNING: Radio group \"%s\" has no defined radio items.", name.buf);
        selected_name = "";
    }
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
    created = true;
}

void tcGuiRadioGroup::show(bool on)
{
    // For false this has already hidden the items through the virtual hide, and the loop then
    // finds nothing to change.
    tcGuiObject::show(on);
    for (tsGuiObjectNode* n = items.head; n; n = n->next)
        n->object->show(on);
}

void tcGuiRadioGroup::hide()
{
    tcGuiObject::hide();
    for (tsGuiObjectNode* n = items.head; n; n = n->next)
        n->object->hide();
}

void tcGuiRadioGroup::paint(QPainter* painter)
{
    if (!visible) return;
    // Draws only the frame, labels and text of the group; the items are not painted from here.
    paint_children(painter, 0, 0);
    paint_text(painter, 33, 0, 0, 0);
    paint_focus(painter);
}
