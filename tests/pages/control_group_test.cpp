// Control groups: input of every widget kind reaches the group's operations with the row's id,
// and the group's helpers drive only widgets of their kind.
#include "pages_fixture.h"

#include "pages/tc_control_group_compressor.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_knombo.h"
#include "skin/tc_gui_meter.h"
#include "skin/tc_gui_nav_button.h"
#include "skin/tc_gui_radio_group.h"
#include "skin/tc_gui_slider.h"

namespace
{
// Any page with every input operation recorded.
template <class Page> class tcRecorder : public Page
{
public:
    // Calls in order of arrival, each as a name with its arguments. Tests compare the whole list,
    // so an extra call, a missing one or a wrong order fails.
    QStringList calls;
    using Page::Page;
    // Like the other overrides here, it does not pass the call on to Page, so recorded input has
    // no effect on the page's settings.
    void pre_input() override { calls << "pre"; }
    void on_button(int id) override { calls << QString("button %1").arg(id); }
    void on_meter_event(int id) override { calls << QString("meter %1").arg(id); }
    void on_knob(int id, int v) override { calls << QString("knob %1 %2").arg(id).arg(v); }
    void on_knombo(int id, int v) override { calls << QString("knombo %1 %2").arg(id).arg(v); }
    void on_knombo_select(int id, int v) override { calls << QString("knombo_select %1 %2").arg(id).arg(v); }
    void on_combo_select(int id, int v) override { calls << QString("combo_select %1 %2").arg(id).arg(v); }
    void on_combo_text(int id, const char* t) override
    {
        calls << QString("combo_text %1 %2").arg(id).arg(t);
    }
    void on_checkbox(int id, int v) override { calls << QString("checkbox %1 %2").arg(id).arg(v); }
    void on_radio(int id, int v) override { calls << QString("radio %1 %2").arg(id).arg(v); }
    void on_display_text(int id, const char* t) override
    {
        calls << QString("display_text %1 %2").arg(id).arg(t);
    }
    void on_display_click(int id) override { calls << QString("display_click %1").arg(id); }
};

// Each row ties an id to a widget's name in the skin, and the null name ends the table. Row 15
// names a widget the skin lacks, to show that such a row simply has no control.
const tsControlDef k_kinds[] = {
    {1, "W_BUTTON"},  {2, "W_NAVBUTTON"}, {3, "W_CHECK"},  {4, "W_DISPLAY"},   {5, "W_KNOB"},
    {6, "W_NAVKNOB"}, {7, "W_SLIDER"},    {8, "W_KNOMBO"}, {9, "W_NAVKNOMBO"}, {10, "W_COMBO"},
    {11, "W_RADIO"},  {12, "W_RADIO_A"},  {13, "W_METER"}, {14, "W_LABEL"},    {15, "NOT_IN_SKIN"},
    {3, "W_LABEL"}, // a second row of an id: reached only after the first
    {0, nullptr},
};

// Adds nothing to the base class but the table, so what the tests see is tcControlGroup's own
// handling.
class tcKindsPage : public tcControlGroup
{
public:
    explicit tcKindsPage(tcKPBench* b) : tcControlGroup(b, k_kinds, "FLOW_KINDS") {}
};

class KindsTest : public testing::Test
{
protected:
    tcPagesWorld world;
    // Made from world, which must therefore be declared first. The page comes last, so it is
    // destroyed before the bench it was given.
    std::unique_ptr<tcTestKP8Bench> bench = world.make_bench();
    std::unique_ptr<tcRecorder<tcKindsPage>> page;

    void SetUp() override
    {
        ASSERT_EQ(0, bench->build());
        // Must come after build(), which creates the widgets whose callbacks the page is to
        // receive.
        page.reset(new tcRecorder<tcKindsPage>(bench.get()));
    }
    // The cast is unchecked: T must match the kind of widget in the id's row. A missing control is
    // reported by EXPECT, because the ASSERT macros need a function that returns void, and the
    // caller still gets null.
    template <class T> T* widget(int id)
    {
        tcGuiObject* o = page->find_control(id);
        EXPECT_TRUE(o) << id;
        return static_cast<T*>(o);
    }
};

TEST_F(KindsTest, InputOfEveryWidgetKindReachesThePage)
{
    // The table has no row for this item, so it comes from the bench. Its control id goes into the
    // expected text when the cases are built, so it must exist by then.
    tcGuiRadioItem* item = static_cast<tcGuiRadioItem*>(bench->find_object("W_RADIO_B"));
    // Each case calls a widget's callback with the context and id stored in that widget, as real
    // input would, so a wrong binding shows up as a wrong id or a missing call. Most kinds
    // announce themselves with pre_input first; the knombo callbacks and the combo's step do not.
    const struct
    {
        const char* what;
        std::function<void()> fire; // what the widget does on input
        QStringList expected;
    } cases[] = {
        {"button",
         [&]
         {
             auto* w = widget<tcGuiButton>(1);
             w->click_cb(w->cb_context, w->control_id);
         },
         {"pre", "button 1"}},
        {"nav button",
         [&]
         {
             auto* w = widget<tcGuiNavButton>(2);
             w->click_cb(w->cb_context, w->control_id);
         },
         {"pre", "button 2"}},
        {"check box",
         [&]
         {
             auto* w = widget<tcGuiCheckBox>(3);
             w->value_cb(w->cb_context, w->control_id, 1);
         },
         {"pre", "checkbox 3 1"}},
        {"display text",
         [&]
         {
             auto* w = widget<tcGuiDisplay>(4);
             w->text_cb(w->cb_context, w->control_id, "-3.5");
         },
         {"pre", "display_text 4 -3.5"}},
        {"display click",
         [&]
         {
             // The display has two callbacks with separate operations: typed text arrives with its
             // string, a click with the id alone.
             auto* w = widget<tcGuiDisplay>(4);
             w->click_cb(w->cb_context, w->control_id);
         },
         {"pre", "display_click 4"}},
        {"knob",
         [&]
         {
             auto* w = widget<tcGuiKnob>(5);
             w->value_cb(w->cb_context, w->control_id, 7);
         },
         {"pre", "knob 5 7"}},
        {"nav knob",
         [&]
         {
             // A nav knob is handled as a tcGuiKnob and arrives through the same on_knob.
             auto* w = widget<tcGuiKnob>(6);
             w->value_cb(w->cb_context, w->control_id, 8);
         },
         {"pre", "knob 6 8"}},
        {"slider",
         [&]
         {
             // A slider has no operation of its own: it too arrives as on_knob, told apart by its
             // id.
             auto* w = widget<tcGuiSlider>(7);
             w->value_cb(w->cb_context, w->control_id, 9);
         },
         {"pre", "knob 7 9"}},
        {"knombo commit",
         [&]
         {
             // A commit arrives as on_knombo_select, while the preview in the next case arrives as
             // on_knombo.
             auto* w = widget<tcGuiKnombo>(8);
             w->commit_cb(w->cb_context, w->control_id, 2);
         },
         {"knombo_select 8 2"}},
        {"knombo preview",
         [&]
         {
             auto* w = widget<tcGuiKnombo>(8);
             w->preview_cb(w->cb_context, w->control_id, 1);
         },
         {"knombo 8 1"}},
        {"nav knombo",
         [&]
         {
             auto* w = widget<tcGuiKnombo>(9);
             w->commit_cb(w->cb_context, w->control_id, 3);
         },
         {"knombo_select 9 3"}},
        {"combo step",
         [&]
         {
             // The number is a step, here one back, and not an index into the list.
             auto* w = widget<tcGuiCombo>(10);
             w->select_cb(w->cb_context, w->control_id, -1);
         },
         {"combo_select 10 -1"}},
        {"combo text",
         [&]
         {
             auto* w = widget<tcGuiCombo>(10);
             w->text_cb(w->cb_context, w->control_id, "12");
         },
         {"pre", "combo_text 10 12"}},
        {"radio group",
         [&] { static_cast<tcGuiRadioGroup*>(widget<tcGuiObject>(11))->item_clicked(item); },
         {"pre", QString("radio 11 %1").arg(item->control_id)}},
        {"meter",
         [&]
         {
             auto* w = widget<tcGuiMeter>(13);
             w->click_callback(w->cb_context, w->control_id);
         },
         {"pre", "meter 13"}},
    };
    for (const auto& c : cases)
    {
        // The cases share one page, so calls left from the case before would spoil the comparison.
        page->calls.clear();
        c.fire();
        EXPECT_EQ(c.expected, page->calls) << c.what;
    }
    // What the group clears: a button's press report, a combo's click.
    EXPECT_EQ(nullptr, widget<tcGuiButton>(1)->press_cb);
    EXPECT_EQ(nullptr, widget<tcGuiCombo>(10)->click_cb);
}

TEST_F(KindsTest, AClickThroughTheBenchArrivesWithTheRowId)
{
    // The group must be shown first, as the click is aimed at a visible widget.
    page->show_group(true);
    tcGuiObject* check = widget<tcGuiObject>(3);
    ASSERT_TRUE(check->visible);
    // The middle of the widget, so the bench has to find it by position, unlike the test above,
    // which calls the callback directly.
    const int cx = check->x + check->w / 2, cy = check->y + check->h / 2;
    bench->mouse_press(cx, cy);
    bench->mouse_release(cx, cy);
    // Press and release together make one report, with the 1 of a box that started unchecked.
    EXPECT_EQ(QStringList({"pre", "checkbox 3 1"}), page->calls);
}

TEST_F(KindsTest, HelpersDriveOnlyWidgetsOfTheirKind)
{
    // Two rows of id 3: the first (the check box) is the one reached.
    EXPECT_EQ(bench->find_object("W_CHECK"), page->find_control(3));
    // The kind is checked against the first row of id 3, a check box. The second row is a label
    // but is not tried.
    EXPECT_EQ(nullptr, page->find_control(3, GUI_TYPE_LABEL));
    EXPECT_EQ(nullptr, page->find_control(15)); // named, but not in the skin
    // Nav knombos count as knombos here, whereas a knob gives null.
    EXPECT_EQ(bench->find_object("W_NAVKNOMBO"), page->find_knombo(9));
    EXPECT_EQ(nullptr, page->find_knombo(5));

    page->set_display_text(4, "12.5 dB");
    page->set_display_text(5, "not a display");
    EXPECT_EQ(tcString("12.5 dB"), bench->find_object("W_DISPLAY")->text);
    // The call for id 5 is ignored without an error, because that control is a knob.
    EXPECT_FALSE(bench->find_object("W_KNOB")->text == "not a display");
    page->set_display_editable(4, true);
    page->set_display_edit_label(4, "dB");
    page->set_display_color(4, 1);
    EXPECT_TRUE(widget<tcGuiDisplay>(4)->editable);
    EXPECT_EQ(tcString("dB"), widget<tcGuiDisplay>(4)->units);

    // Knob, nav knob and slider share the same helpers. With a range of 0 to 10, the 25 comes back
    // as 10.
    for (int id : {5, 6, 7})
    {
        page->set_knob_range(id, 0, 10);
        page->set_knob_widget_value(id, 25); // clamped by the widget, no callback
        // Starts at a value outside the range, so a call that leaves it untouched cannot pass.
        int v = -1;
        ASSERT_TRUE(page->get_knob_value(id, &v)) << id;
        EXPECT_EQ(10, v) << id;
    }
    int v = 0;
    // For a control of another kind the result is false, so callers must test it before using the
    // value.
    EXPECT_FALSE(page->get_knob_value(4, &v));

    widget<tcGuiCheckBox>(3)->set_checked(true);
    u8 state = 0;
    ASSERT_TRUE(page->get_switch_state(3, &state));
    EXPECT_EQ(1, state);
    EXPECT_FALSE(page->get_switch_state(5, &state));

    QStringList items = {"Soft", "Hard"};
    page->set_combo_type(10, COMBO_DROP);
    page->set_combo_items(10, items);
    page->set_combo_index(10, 1);
    EXPECT_EQ(items, widget<tcGuiCombo>(10)->items);
    EXPECT_EQ(1, widget<tcGuiCombo>(10)->selected);
    // The type changes before the text is set: the list checks above use COMBO_DROP, and free text
    // belongs to COMBO_USER.
    page->set_combo_type(10, COMBO_USER);
    page->set_combo_text(10, "1.5 kHz");
    EXPECT_EQ(tcString("1.5 kHz"), widget<tcGuiCombo>(10)->user_text);

    EXPECT_EQ(tcString("old"), page->get_label_text(14));
    page->set_label_text(14, "new");
    EXPECT_EQ(tcString("new"), page->get_label_text(14));
    EXPECT_EQ(tcString(""), page->get_label_text(4)); // a display is no label

    // None of the helpers above may come back as input, or a page that updates its own widgets
    // would take that for the user's action.
    EXPECT_TRUE(page->calls.isEmpty()) << page->calls.join('|').toStdString();
}

TEST(ControlGroup, ASkinDeclaredControlReachesItsPageBothWays)
{
    tcPagesWorld world;
    auto bench = world.make_bench();
    ASSERT_EQ(0, bench->build());
    // Its constructor connects the skin's widgets to this page, so no further call is needed
    // before the callbacks below are fired.
    tcRecorder<tcControlGroupCompressor> comp(bench.get());
    tcGuiObject* knob = bench->find_object("SK_KNOB");
    tcGuiObject* display = bench->find_object("SK_DSPY");
    // The ids of these two controls come from the objects themselves, so the test depends on no
    // fixed number.
    const int knob_id = tcControlGroup::skin_control_id(knob);
    const int display_id = tcControlGroup::skin_control_id(display);

    auto* k = static_cast<tcGuiKnob*>(knob);
    k->value_cb(k->cb_context, k->control_id, 4);
    auto* d = static_cast<tcGuiDisplay*>(display);
    d->text_cb(d->cb_context, d->control_id, "2");
    EXPECT_EQ(QStringList({"pre", QString("knob %1 4").arg(knob_id), "pre",
                           QString("display_text %1 2").arg(display_id)}),
              comp.calls);

    // The range goes first because the widget limits a value to it; 42 lies inside 0 to 100 and
    // arrives unchanged.
    comp.set_knob_range(knob_id, 0, 100);
    comp.set_knob_widget_value(knob_id, 42);
    EXPECT_EQ(42, k->value);
    comp.set_display_text(display_id, "42 dB");
    EXPECT_EQ(tcString("42 dB"), display->text);
}
} // namespace
