// A radio group and its items: one selected item out of several. The items are bench
// objects of their own that the group places, finishes and keeps in its list.
#pragma once

#include "skin/tc_gui_object.h"

class tcGuiImage;
class tcGuiRadioGroup;

class tcGuiRadioItem : public tcGuiObject
{
public:
    tcGuiRadioGroup* group = nullptr;
    tcString group_name;
    bool selected = false;
    bool down = false;
    int offset_x = 0, offset_y = 0; // relative to the group
    bool offset_x_given = false, offset_y_given = false;
    int tx = 0, ty = 0; // text position
    bool tx_given = false, ty_given = false;
    tcGuiImage* image = nullptr;

    tcGuiRadioItem(const char* name, tcBench* bench, int serial);
    ~tcGuiRadioItem() override;

    // Places the item at the group's position and finishes it.
    void finish(int group_x, int group_y);
    int section() const;

    tcGuiObject* clone(tcBench* bench) override;
    tcGuiObject* get_parent() override;
    int get_kind() override { return 15; }
    void create() override;
    void show(bool on) override;
    void set_bitmap(tcGuiImage* img) override { image = img; }
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    bool accepts_hover() override { return true; }
    void paint(QPainter* painter) override;
};

class tcGuiRadioGroup : public tcGuiObject
{
public:
    tcString selected_name;
    tcGuiImage* default_image = nullptr;   // for items without an image of their own
    tcGuiObjectList items;                 // in skin order; the bench owns the objects
    tcGuiValueCallback value_cb = nullptr; // the chosen item's control id

    tcGuiRadioGroup(const char* name, tcBench* bench, int serial);
    ~tcGuiRadioGroup() override;

    void add_item(tcGuiRadioItem* item);
    // Called by an item that goes before its group.
    void remove_item(tcGuiRadioItem* item);
    // The owner's setter, no callback; null means no selection.
    void set_selected(tcGuiRadioItem* item);
    tcGuiRadioItem* current() const;
    // A click released on one of the items.
    void item_clicked(tcGuiRadioItem* item);
    void inherit_radio_group(const tcGuiObject* from);

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void show(bool on) override;
    void hide() override;
    bool contains(int, int) override { return false; }
    void paint(QPainter* painter) override;
};
