// One page of the control surface: finds the skin widgets of the page by name, gives each its
// control id and input callbacks, and keeps the rows that bind widgets to processor parameters
// (the page's static tables plus the controls the skin declares for the page). The widgets
// belong to the bench; a group only refers to them. GUI thread only.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QRect;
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

    // Attaches every row of the table (a container when the skin has one of that name).
    tcControlGroup(tcKPBench* bench, const tsControlDef* controls, const char* name);
    ~tcControlGroup() override;

    // Nothing when the skin has no object of that name.
    void attach_control(int ctrl_id, const char* name);
    // Every member with id 0, then the container itself under ctrl_id.
    void attach_container(tsSkinContainer* container, int ctrl_id, const char* name);
    // Switches, combos, knobs, knombos: the static rows, then the skin's records for this page.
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

    // Shows or hides every attached widget and marks the group.
    virtual void show_group(bool on);
    virtual void disable_controls(bool locked);
    virtual void clear_meters();
    virtual void update_meters(const tsMeterMsg* block);
    // To the focused navigable widgets; nav_press answers 0 when one took it, else -1.
    virtual void nav_turn(int delta);
    virtual int nav_press(bool pressed);
    // Takes the page's decorations off the Main graph; null is ignored.
    virtual void setup_graph(tcGuiKpGraph* graph);

    // Widget input, reached through the callbacks attach_control installs. The base does
    // nothing; pages act in their overrides, and the parameter writes of the bound rows are
    // added by the value-path code.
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
};
