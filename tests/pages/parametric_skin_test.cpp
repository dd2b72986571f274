// The Parametric EQ page in the default skin: every row it binds finds its widget of its kind, the
// shown controls fit the page area without overlap, the graph shows the response; renders at
// scale 1 and 2 for a look.
#include "main_page_fixture.h"

#include "pages/tc_control_group_parametric.h"
#include "pages/tc_pseq_dragger.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_object.h"

namespace
{
TEST(ParametricSkin, ControlsOfTheirKindsFitThePageArea)
{
    tcDefaultSkinWorld w;
    w.build();
    auto* page = dynamic_cast<tcControlGroupParametric*>(w.bench->page_parametric);
    ASSERT_TRUE(page && page->eq_dragger);
    for (const tsSwitchBinding* r : page->switch_map)
        EXPECT_TRUE(page->find_control(r->ctrl_id, GUI_TYPE_CHECKBOX)) << r->ctrl_id;
    for (const tsKnobBinding* r : page->knob_map)
    {
        EXPECT_TRUE(page->find_control(r->knob_ctrl_id, GUI_TYPE_KNOB)) << r->knob_ctrl_id;
        EXPECT_TRUE(page->find_control(r->display_ctrl_id, GUI_TYPE_DISPLAY)) << r->display_ctrl_id;
    }
    EXPECT_EQ(10, page->knob_map.size());

    w.settings()->set_bool(VALUE_ID_PEQ_MSTR_IN, true, CHANGE_SRC_DEVICE);
    w.bench->set_page(2);
    page->refresh_all();
    EXPECT_GT(expect_shown_controls_fit(page), 20);
    tcGuiKpGraph* graph = w.bench->main_graph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(page->eq_dragger, graph->active_dragger());
    EXPECT_EQ(560, graph->w);
    EXPECT_EQ(500, graph->plot_w);

    EXPECT_TRUE(w.render().save(QString(KX_BINARY_DIR) + "/pages_parametric_s1.png"));
    w.bench->set_scale(2.0f, 2.0f);
    QImage img(w.bench->bench_width * 2, w.bench->bench_height * 2, QImage::Format_RGB32);
    QPainter painter(&img);
    QRect area(0, 0, img.width(), img.height());
    w.bench->paint(&painter, area);
    painter.end();
    EXPECT_TRUE(img.save(QString(KX_BINARY_DIR) + "/pages_parametric_s2.png"));
    w.bench->set_scale(1.0f, 1.0f);
}
} // namespace
