// Parametric EQ page: the curve follows the settings (a processor change too), drags go through
// the page's knobs, the lock reaches only the peaking sections and the master switch, and the
// Main graph is set up for the EQ response.
#include "pages_fixture.h"

#include "pages/tc_control_group_parametric.h"
#include "pages/tc_pseq_dragger.h"
#include "params/settings_table.h"
#include "skin/tc_gui_kp_graph.h"

#include <memory>
#include <string>

namespace
{
// The shared skin plus the widgets of the EQ sections. The shared part is a pointer, not a
// literal, so the two texts have to be joined as strings; the joined string lives as long as the
// program.
const std::string k_eq_skin = std::string(k_page_skin) + R"(
<container id="CNTRL_PEQ_FREE_DRAW"><frame id="peq_deco"><position x="0" y="320" w="8" h="8"/></frame></container>
<knob id="CNTRL_SEQ1_F_KNOB"><position x="10" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_SEQ1_F_DSPY"><position x="10" y="355" w="54" h="20"/></display>
<knob id="CNTRL_SEQ1_L_KNOB"><position x="68" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_SEQ1_L_DSPY"><position x="68" y="355" w="54" h="20"/></display>
<knob id="CNTRL_PEQ1_F_KNOB"><position x="126" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_PEQ1_F_DSPY"><position x="126" y="355" w="54" h="20"/></display>
<knob id="CNTRL_PEQ1_Q_KNOB"><position x="184" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_PEQ1_Q_DSPY"><position x="184" y="355" w="54" h="20"/></display>
<knob id="CNTRL_PEQ1_L_KNOB"><position x="242" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_PEQ1_L_DSPY"><position x="242" y="355" w="54" h="20"/></display>
<knob id="CNTRL_PEQ2_F_KNOB"><position x="300" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_PEQ2_F_DSPY"><position x="300" y="355" w="54" h="20"/></display>
<knob id="CNTRL_PEQ2_Q_KNOB"><position x="358" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_PEQ2_Q_DSPY"><position x="358" y="355" w="54" h="20"/></display>
<knob id="CNTRL_PEQ2_L_KNOB"><position x="416" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_PEQ2_L_DSPY"><position x="416" y="355" w="54" h="20"/></display>
<knob id="CNTRL_SEQ2_F_KNOB"><position x="474" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_SEQ2_F_DSPY"><position x="474" y="355" w="54" h="20"/></display>
<knob id="CNTRL_SEQ2_L_KNOB"><position x="532" y="330" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_SEQ2_L_DSPY"><position x="532" y="355" w="54" h="20"/></display>
)";

// The world is declared before the bench, so the bench is destroyed first. The raw pointers are
// borrowed from the two and end with them.
class ParametricPage : public ::testing::Test
{
protected:
    tcPagesWorld world{k_eq_skin.c_str()};
    std::unique_ptr<tcTestKP8Bench> bench;
    tcControlGroupParametric* page = nullptr;
    tcPSEQDragger* dragger = nullptr;
    tcGuiKpGraph* graph = nullptr;
    SETTINGS* st = nullptr;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        // The bench holds the page under its base type. The cast gives null for a page of another
        // class, which the next check catches before the dragger is read.
        page = dynamic_cast<tcControlGroupParametric*>(bench->page_parametric);
        ASSERT_TRUE(page && page->eq_dragger);
        dragger = page->eq_dragger;
        graph = bench->main_graph();
        ASSERT_TRUE(graph);
        st = world.settings();
        bench->set_page(2);
        // Comes last, so that nothing written by the build or by the page change counts as a
        // test's own change.
        tcChangeLog::take();
    }
};
} // namespace

TEST_F(ParametricPage, GraphSetUpAndShelvesShown)
{
    EXPECT_EQ(page->eq_axis, graph->ext_left_axis);
    EXPECT_EQ(dragger, graph->active_dragger());
    // The gain axis has to span exactly the plot height, or a handle's pixel would not stand for
    // the gain drawn there.
    EXPECT_EQ(graph->plot_h, page->eq_axis->pixels);
    EXPECT_EQ(11, page->eq_axis->label_count);
    EXPECT_TRUE(dragger->low_shelf && dragger->high_shelf);
    // The last place in the order is the selected band, so band 0 is selected at the start.
    EXPECT_EQ(0, dragger->order[3]);
}

TEST_F(ParametricPage, CurveFollowsTheSettings)
{
    // Pairs each setting with the dragger field that shows it. The two PEQ sections are bands 1
    // and 2, while the two SEQ sections are shelf entries 0 and 1. The pointers are read after
    // each write, so they see the new value.
    const struct
    {
        u16 id;
        float value;
        float* shown;
    } rows[] = {
        {VALUE_ID_PEQ1_Q, 1.0f, &dragger->band[1].width}, {VALUE_ID_PEQ2_F, 5000, &dragger->band[2].freq},
        {VALUE_ID_PEQ1_L, -7, &dragger->band[1].gain},    {VALUE_ID_SEQ1_F, 120, &dragger->shelf[0].freq},
        {VALUE_ID_SEQ2_L, 4, &dragger->shelf[1].gain},
    };
    for (const auto& r : rows)
    {
        // As the processor would send it: only the change notice reaches the page.
        st->set_float(r.id, r.value, CHANGE_SRC_DEVICE);
        // Called by hand, because in this fixture the store reports its changes to the log and not
        // to the page.
        page->on_setting_changed(r.id, 0);
        // Compared with what the store gives back, not with the row's number, since the curve has
        // to show the stored value.
        EXPECT_EQ(st->get_float(r.id), *r.shown) << r.id;
        EXPECT_TRUE(dragger->curves_dirty);
        // Works off the pending curves, so that the next row has to mark them as out of date by
        // itself.
        dragger->compute_curves();
    }
    EXPECT_EQ(5u, tcChangeLog::take().size()); // the device writes only; the page wrote nothing
}

TEST_F(ParametricPage, DragGoesThroughTheKnob)
{
    // Fixes the starting point at 300 Hz and 0 dB. The refresh carries it to the dragger, so the
    // handle read below already sits there.
    st->set_float(VALUE_ID_PEQ1_F, 300, CHANGE_SRC_DEVICE);
    st->set_float(VALUE_ID_PEQ1_L, 0, CHANGE_SRC_DEVICE);
    page->refresh_all();
    dragger->select_band(1);
    tcChangeLog::take();
    const QPoint c = dragger->centre_handle.center();
    dragger->mouse_press(c.x(), c.y());
    // A drag takes the distance from the pressed point, not a position, so the start is subtracted
    // from the pixels of 2000 Hz and 6 dB.
    dragger->mouse_drag(graph->bottom_axis->value_to_pixel(2000) - c.x(), page->eq_axis->value_to_pixel(6) - c.y());
    // A pixel covers a range of values, so the result can only be near the target: within 20 Hz
    // and 0.2 dB.
    EXPECT_NEAR(2000, st->get_float(VALUE_ID_PEQ1_F), 20);
    EXPECT_NEAR(6, st->get_float(VALUE_ID_PEQ1_L), 0.2);
    // Source 2 marks an edit, which is what gets a change sent on to the processor.
    for (const auto& ch : tcChangeLog::take()) EXPECT_EQ(2u, ch.source) << ch.id;
    // The curve followed the write made through the knob row.
    EXPECT_EQ(st->get_float(VALUE_ID_PEQ1_F), dragger->band[1].freq);
    EXPECT_EQ(st->get_float(VALUE_ID_PEQ1_L), dragger->band[1].gain);
}

TEST_F(ParametricPage, LockReachesThePeakingSectionsOnly)
{
    page->disable_controls(true);
    // The knobs of the two peaking sections are 6004 to 6009, their displays 6014 to 6019, and the
    // master switch is 6022. The lock gives them disable state 2, and the ids in the second list
    // must stay at 0.
    for (int id : {6004, 6005, 6006, 6007, 6008, 6009, 6014, 6015, 6016, 6017, 6018, 6019, 6022})
    {
        ASSERT_TRUE(page->find_control(id)) << id;
        EXPECT_EQ(2, page->find_control(id)->disable_state) << id;
    }
    for (int id : {6002, 6003, 6010, 6011, 6012, 6013, 6020, 6021})
    {
        ASSERT_TRUE(page->find_control(id)) << id;
        EXPECT_EQ(0, page->find_control(id)->disable_state) << id;
    }
    page->disable_controls(false);
    EXPECT_EQ(0, page->find_control(6022)->disable_state);
}
