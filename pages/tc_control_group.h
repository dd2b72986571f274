// One page of the control surface: finds the skin widgets of the page by name, gives each its
// control id and input callbacks, and keeps the rows that bind widgets to processor parameters
// (the page's static tables plus the controls the skin declares for the page). The widgets
// belong to the bench; a group only refers to them. GUI thread only.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"
#include "pages/tc_control_guard.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QRect;
class SETTINGS;
class tcParamStore;
class tcGuiKpGraph;
class tcGuiObject;
class tcKPBench;
struct tsMeterMsg;
struct tsSkinContainer;

// Static tables of a page. Each ends with the row named in its comment.
struct tsControlDef // name nullptr
{
    int ctrl_id;
    const char* name; // a skin object or a skin container
};

struct tsSwitchBinding // ctrl_id -1
{
    int ctrl_id;
    u16 setting_id; // not 0: a setting
    u16 global_id;  // else this global; both 0 bind nothing
};

struct tsComboBinding // ctrl_id -1
{
    int ctrl_id;
    u16 setting_id;
    int mode;          // 0 list, else stepping (1 roll, 2 user)
    const char* units; // stepping combo: not null makes it typeable, labelling the dialog
};

struct tsKnobBinding // knob_ctrl_id -1
{
    int knob_ctrl_id;
    int display_ctrl_id; // 0 none
    u16 param_id;        // a global when the globals know it, else a setting
    const char* units;   // not null makes the display typeable, labelling the dialog
};

struct tsKnomboBinding // ctrl_id -1
{
    int ctrl_id;
    int display_ctrl_id;
    u16 setting_id; // not 0: a setting, else the global
    u16 global_id;
};

// The static tables of one page; null for a table the page does not have.
struct tsPageTables
{
    const tsControlDef* controls;
    const tsSwitchBinding* switches;
    const tsComboBinding* combos;
    const tsKnobBinding* knobs;
};

struct tsControlEntry
{
    int ctrl_id;
    tcString name; // full skin name
    tcGuiObject* widget;
};

struct tsContainerEntry
{
    int ctrl_id;
    tcString name;
    tsSkinContainer* container;
};

// One of a page's three guard tables: its rows by ctrl id (a later row of an id replaces the
// earlier one) and, per parameter id, the ctrl ids whose guards read it, in registration order.
struct tsGuardTable
{
    QMap<int, const tsGuardBinding*> rows;
    QMap<u16, QList<int>> setting_deps;
    QMap<u16, QList<int>> global_deps;
};

// Combo modes of the binding rows.
enum
{
    COMBO_MODE_LIST = 0,
    COMBO_MODE_ROLL = 1,
    COMBO_MODE_USER = 2,
};

// Skin-declared controls get this plus their object's serial number as control id, above every
// static id of the pages (those stay below 15000, serial numbers start at 10001).
enum
{
    SKIN_CONTROL_ID_BASE = 1000000,
};

class tcControlGroup : public QObject
{
    Q_OBJECT

public:
    tcKPBench* bench;
    tcString name; // the page's flow name; skin-declared controls with this page belong here
    bool shown = false;
    QList<tsControlEntry> control_list;
    QList<tsContainerEntry> container_list;
    // By ctrl id; a later row of the same id replaces the earlier one.
    QMap<int, const tsSwitchBinding*> switch_map;
    QMap<int, const tsComboBinding*> combo_map;
    QMap<int, const tsKnomboBinding*> knombo_map;
    QMap<int, const tsKnobBinding*> knob_map;
    // show: visible while the guard holds; enable: accepts input while it holds; groups: the
    // skin container attached under the id is visible while it holds. Show and groups rows act
    // only while the page is shown.
    tsGuardTable show_guards, enable_guards, group_guards;

    // Attaches every row of the table (a container when the skin has one of that name).
    tcControlGroup(tcKPBench* bench, const tsControlDef* controls, const char* name);
    ~tcControlGroup() override;

    // Nothing when the skin has no object of that name.
    void attach_control(int ctrl_id, const char* name);
    // Every member with id 0, then the container itself under ctrl_id.
    void attach_container(tsSkinContainer* container, int ctrl_id, const char* name);
    // Switches, combos, knobs, knombos: the static rows, then the skin's records for this page;
    // every row is set up and its widgets show the stores' values.
    void bind(const tsSwitchBinding* switches, const tsComboBinding* combos, const tsKnobBinding* knobs,
              const tsKnomboBinding* knombos);

    // The first entry of that id drives; a missing entry or another widget type does nothing.
    tcGuiObject* find_control(int ctrl_id) const;
    tcGuiObject* find_control(int ctrl_id, int type) const;
    tcGuiObject* find_knombo(int ctrl_id) const;
    void set_label_text(int ctrl_id, const char* text);
    tcString get_label_text(int ctrl_id) const;
    void set_display_text(int ctrl_id, const char* text);
    void set_display_color(int ctrl_id, int state);
    void set_display_animate(int ctrl_id, bool on);
    void set_display_edit_label(int ctrl_id, const char* text);
    void set_display_editable(int ctrl_id, bool on);
    void set_display_dclickable(int ctrl_id, bool on);
    void set_combo_type(int ctrl_id, int type);
    void set_combo_index(int ctrl_id, int index);
    void set_combo_text(int ctrl_id, const QString& text);
    void set_combo_reverse(int ctrl_id, bool on);
    void set_combo_edit_label(int ctrl_id, const char* text);
    void set_combo_editable(int ctrl_id, bool on);
    void set_combo_animate(int ctrl_id, bool on);
    void set_combo_items(int ctrl_id, const QStringList& items);
    void set_knob_range(int ctrl_id, int min, int max);
    void set_knob_widget_value(int ctrl_id, int raw);
    bool get_knob_value(int ctrl_id, int* out) const;
    bool get_switch_state(int ctrl_id, u8* out) const;

    // Nothing while hidden; else every entry's widget that intersects the area.
    void paint(QPainter* painter, const QRect& area);

    // Value paths. An edit (a widget's input, a typed value) writes its parameter with change
    // source 2; a refresh only shows what the store holds and never writes back, so a value the
    // processor sends between the read and the display is neither overwritten nor echoed.
    // The active live preset's store; null when there are no live slots.
    static SETTINGS* active_settings();
    // A knob row's parameter is a global when the globals know its id, else a setting; asked on
    // every access. Null when that store does not exist.
    static tcParamStore* param_store(u16 param_id, bool* is_global);
    // The raw value of a typed number for a parameter: parsed in the C locale (blanks, sign,
    // digits, for a float parameter also a decimal point and an exponent; 0 when nothing fits),
    // limited to the parameter's range before it is converted, so no text reaches a conversion
    // out of range. An int parameter takes the integer typed.
    static u32 typed_raw(const tcParamStore* store, u16 id, const char* text);
    // The number at the start of a typed text, C locale, as typed_raw reads it: never NaN, 0 when
    // nothing fits, an infinity when too large.
    static double typed_number(const char* text, bool with_fraction);

    // At bind time: the knob's range is the parameter's raw range, it shows the stored value, and
    // units makes the display typeable with units as the dialog's label.
    void init_knob_row(int knob, int display, u16 param, const char* units);
    // The edit: the knob shows raw, the parameter is written, the display shows its text and the
    // guards that read it are re-evaluated.
    void apply_knob_row(const tsKnobBinding* row, int raw);
    // The refresh: the same without the write.
    void refresh_knob(const tsKnobBinding* row);
    void sync_switch(const tsSwitchBinding* row);
    void setup_combo(const tsComboBinding* row);
    void refresh_combo(const tsComboBinding* row);
    // The check box shows value and the guards of its row's parameter are re-evaluated; no write.
    void show_switch_value(int ctrl_id, int value);

    // Every bound row shows the stores' values; pages with more to show override.
    virtual void refresh_all();
    // A settings change of the active live slot, and a globals change: the bound rows of that id
    // are refreshed.
    virtual void on_setting_changed(u16 id, u16 live_slot);
    virtual void on_global_changed(u16 id);
    // The knob row of the knob or display ctrl_id takes raw as an edit; without a row only the
    // widget takes it.
    virtual void set_knob_value(int ctrl_id, int raw);
    // The check box shows value, and its row's parameter is written as an edit.
    virtual void set_switch_value(int ctrl_id, int value);
    virtual void sync_switches();
    // Pages fill their list combos.
    virtual void fill_combo_list(const tsComboBinding* row);
    virtual void refresh_combos();
    virtual void on_knombo_row(const tsKnomboBinding* row);
    virtual void refresh_knombos();
    virtual void refresh_knombo(const tsKnomboBinding* row);
    // The display of the row shows the knombo's shown item, in warning colours while that item
    // is not the committed one.
    virtual void update_knombo_display(const tsKnomboBinding* row);
    virtual void knombo_changed(int ctrl_id);
    virtual void refresh_knobs();

    // Guards. Registered once after bind; any table may be null.
    void add_guards(const tsGuardBinding* show, const tsGuardBinding* enable, const tsGuardBinding* groups);
    // The guards that read that parameter; 0xFFFF: every guard of the page.
    void eval_setting_guards(u16 setting_id);
    void eval_global_guards(u16 global_id);
    // Every object of the container, looked up by name on the bench; missing ones are skipped.
    void show_container(tsSkinContainer* container, bool visible);

    // Shows or hides every attached widget and marks the group; a shown page brings every guard
    // up to date.
    virtual void show_group(bool on);
    virtual void disable_controls(bool locked);
    virtual void clear_meters();
    virtual void update_meters(const tsMeterMsg* block);
    // To the focused navigable widgets; nav_press answers 0 when one took it, else -1.
    virtual void nav_turn(int delta);
    virtual int nav_press(bool pressed);
    // Takes the page's decorations off the Main graph; null is ignored.
    virtual void setup_graph(tcGuiKpGraph* graph);
    // Value conversions and the write of a band dragger, for the page's selected parameter
    // family; a page without one answers 0 and writes nothing.
    virtual int drag_value_to_raw(float value);
    virtual float drag_raw_to_value(int raw);
    virtual void drag_set_value(int band, int raw);

    // Widget input, reached through the callbacks attach_control installs. The base writes the
    // bound rows' parameters; pages act on the rest in their overrides.
    virtual void on_button(int ctrl_id);
    virtual void on_meter_event(int ctrl_id);
    virtual void on_knob(int ctrl_id, int raw);
    virtual void on_knombo(int ctrl_id, int index);
    virtual void on_knombo_select(int ctrl_id, int index);
    virtual void on_combo_select(int ctrl_id, int value);
    virtual void on_combo_text(int ctrl_id, const char* text);
    virtual void on_checkbox(int ctrl_id, int value);
    virtual void on_radio(int ctrl_id, int value);
    virtual void on_display_text(int ctrl_id, const char* text);
    virtual void on_display_click(int ctrl_id);
    virtual void pre_input();

    // Control id of a skin-declared control.
    static int skin_control_id(const tcGuiObject* object);

signals:
    void sig_exit_app();
    void sig_minimize();
    void sig_about();
    void sig_pset_save();
    void sig_pset_take();
    void sig_pset_dlg();
    void sig_device_dlg();
    void sig_online();
    void sig_diff_current();
    void sig_password();
    void sig_password_type(int);
    void sig_fppasswd();
    void sig_gui_access();
    void sig_gui_lock();
    void sig_choose_skin();
    void sig_event_dlg();
    void sig_time_set();
    void sig_ptree_change();
    void sig_set_analysis(int, int);
    void sig_set_analysis_chain(int, int);
    void sig_set_GR_chain(int, int);
    void sig_show_analysis();

private:
    // Rows made from the skin's records; they live as long as the group.
    std::vector<std::unique_ptr<tsSwitchBinding>> skin_switch_rows;
    std::vector<std::unique_ptr<tsComboBinding>> skin_combo_rows;
    std::vector<std::unique_ptr<tsKnobBinding>> skin_knob_rows;
    std::vector<std::unique_ptr<tcString>> skin_unit_texts; // what those rows' units point to

    // Attaches a skin-declared object (as a container when one has that name); its control id.
    int attach_declared(tcGuiObject* object);
    u16 declared_setting_id(const tcString& key) const;
    const char* keep_units(const tcString& units);

    const tsKnobBinding* knob_row_of(int ctrl_id) const;
    void show_knob_row(const tsKnobBinding* row, tcParamStore* store, bool is_global, u32 raw);
    void eval_guards(u16 id, bool is_global);
    void apply_guard_row(const tsGuardTable& table, int ctrl_id);
};
