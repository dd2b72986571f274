// A list of items with single (SINGLE) or multiple (MULTI) selection.
#pragma once

#include "skin/tc_gui_list_colors.h"
#include "skin/tc_gui_object.h"

#include <QList>
#include <QString>

class tcGuiImage;

enum
{
    LISTBOX_SINGLE = 0,
    LISTBOX_MULTI = 1,
};

typedef void (*tcGuiItemCallback)(void* context, int control_id, int index, int selected);

struct tsListItem
{
    QString text;
    bool selected = false;
};

class tcGuiListbox : public tcGuiObject
{
public:
    int mode = LISTBOX_SINGLE;
    int selected = -1; // SINGLE mode
    int strip_w = 0;
    tcGuiFont* list_font = nullptr;
    QFont* list_qfont = nullptr;
    int rows = 0;
    int row_h = 1;
    int list_w = 0;
    bool text_x_given = false, text_y_given = false;
    tsGuiListColors colors;
    tcGuiImage* image = nullptr;
    QList<tsListItem> items;
    int hot_row = -1; // item under the pointer
    int first = 0;    // first visible item
    // The scroll strip is never switched on.
    bool scrolls = false;
    bool dragging = false;
    int last_y = 0;
    int thumb_pos = 0;
    tcGuiValueCallback select_cb = nullptr; // SINGLE: the selected index or -1
    tcGuiItemCallback item_cb = nullptr;    // MULTI: index and its new state

    tcGuiListbox(const char* name, tcBench* bench, int serial);
    ~tcGuiListbox() override;

    void set_selected(int index, bool on, bool notify);
    // 0 when the name is a mode, non-zero otherwise (the mode is then unchanged).
    int set_mode(const char* mode_name);
    void set_list_font(tcGuiFont* f);
    void inherit_listbox(const tcGuiObject* from);
    // The item at a skin point, or -1.
    int row_at(int px, int py) const;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_bitmap(tcGuiImage* img) override { image = img; }
    void set_text_x(int v) override;
    void set_text_y(int v) override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int, int, int) override {}
    void mouse_hover(int px, int py, int modifiers) override;
    void mouse_dclick(int px, int py) override;
    bool accepts_dclick() override { return true; }
    bool accepts_hover() override { return true; }
    void paint(QPainter* painter) override;
};
