// A value box with an up/down arrow strip at its right edge that drops down a list (DROP),
// rolls through its items (ROLL) or reports steps of a value the owner shows (USER).
#pragma once

#include "skin/tc_gui_list_colors.h"
#include "skin/tc_gui_object.h"
#include "skin/tc_text_cache.h"

#include <QPointer>
#include <QStringList>

class tcComboPopup;
class tcGuiImage;

enum
{
    COMBO_DROP = 0,
    COMBO_ROLL = 1,
    COMBO_USER = 2,
};

class tcGuiCombo : public tcGuiObject
{
public:
    bool editable = false;
    bool dclickable = false;
    int selected = 0;
    int arrow_w = 0;
    tcGuiFont* list_font = nullptr;
    QFont* list_qfont = nullptr;
    int rows = 4;
    int type = COMBO_USER;
    bool rolling = false; // an arrow is held
    bool reverse = false;
    bool upper = false, lower = false;
    bool text_x_given = false, text_y_given = false;
    int roll_count = 0;
    tsGuiListColors colors;
    tcGuiImage* arrow = nullptr;
    QStringList items;
    tcString user_text;
    tcString units;
    tcString pattern;
    QPointer<tcComboPopup> popup;           // a child of the host widget, which may delete it first
    tcGuiValueCallback select_cb = nullptr; // index (DROP, ROLL) or step (USER)
    tcGuiTextCallback text_cb = nullptr;
    tcGuiClickCallback click_cb = nullptr;

    tcGuiCombo(const char* name, tcBench* bench, int serial);
    ~tcGuiCombo() override;

    void set_index(int index, bool notify);
    void set_user_text(const char* t);
    // 0 when the name is a combo type, non-zero otherwise (the type is then unchanged).
    int set_type(const char* type_name);
    void set_list_font(tcGuiFont* f);
    void inherit_combo(const tcGuiObject* from);
    // Opens the drop-down list below the combo (DROP type, host widget known).
    void open_list();

    bool on_strip(int px, int py) const;
    bool in_upper(int py) const { return py >= y && py <= y + h / 2; }
    bool in_lower(int py) const { return py >= y + h / 2 && py <= y + h; }
    // The arrow section that paint draws.
    int arrow_section() const;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void hide() override;
    void set_bitmap(tcGuiImage* img) override { arrow = img; }
    void set_text_x(int v) override;
    void set_text_y(int v) override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    void mouse_hover(int px, int py, int modifiers) override;
    void mouse_dclick(int px, int py) override;
    bool accepts_dclick() override { return editable || dclickable; }
    bool accepts_hover() override { return true; }
    void tick() override;
    void paint(QPainter* painter) override;

private:
    tcTextCache value_cache_; // the box text, drawn once per look
    void roll(int step);
};
