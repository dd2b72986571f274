// The limiter page in the default skin: every control it names is there, of its kind; the shown
// controls fit the page area without overlap with and without the LBS boost; renders at scale 1
// and 2 for a look, with the band overlay fed.
#include "main_page_fixture.h"

#include "pages/tc_control_group_fm_out.h"
#include "pages/tc_meter_block.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_object.h"

namespace
{
TEST(LimiterSkin, ControlsOfTheirKindsFitThePageArea)
{
    tcDefaultSkinWorld w;
    w.build();
    auto* page = static_cast<tcControlGroupFMOut*>(w.bench->page_fm_out);
    const struct
    {
        int ctrl_id, type;
    } k_kinds[] = {{11002, GUI_TYPE_CHECKBOX}, {11008, GUI_TYPE_CHECKBOX}, {11009, GUI_TYPE_CHECKBOX},
                   {11003, GUI_TYPE_COMBO},    {11024, GUI_TYPE_COMBO},    {11025, GUI_TYPE_COMBO},
                   {11004, GUI_TYPE_KNOB},     {11006, GUI_TYPE_KNOB},     {11010, GUI_TYPE_KNOB},
                   {11026, GUI_TYPE_KNOB},     {11005, GUI_TYPE_DISPLAY},  {11007, GUI_TYPE_DISPLAY},
                   {11011, GUI_TYPE_DISPLAY},  {11027, GUI_TYPE_DISPLAY},  {11019, GUI_TYPE_DISPLAY},
                   {11020, GUI_TYPE_DISPLAY},  {11016, GUI_TYPE_SLIDER},   {11017, GUI_TYPE_SLIDER},
                   {11018, GUI_TYPE_SLIDER},   {11012, GUI_TYPE_RADIOGROUP}};
    for (const auto& k : k_kinds) EXPECT_TRUE(page->find_control(k.ctrl_id, k.type)) << k.ctrl_id;
    EXPECT_TRUE(page->delay_s && page->delay_ms && page->delay_us);

    for (u32 shape : {0u, 2u})
    {
        SCOPED_TRACE(shape);
        w.settings()->set_int(VALUE_ID_AM_LBS_BASS_CPL, shape, CHANGE_SRC_DEVICE);
        w.bench->set_page(tcKP8Bench::PAGE_FM_OUT);
        page->refresh_all();
        EXPECT_EQ(shape != 0, page->find_control(11026)->visible);
        EXPECT_EQ(shape != 0, page->find_control(11027)->visible);
        EXPECT_GT(expect_shown_controls_fit(page), 10);
    }

    w.settings()->set_int(VALUE_ID_DELAY, 1, CHANGE_SRC_DEVICE);
    page->on_setting_changed(VALUE_ID_DELAY, 0);
    EXPECT_EQ(page->find_control(11019)->text.to_qstring(), "0.000021");
    // Some limiting in every band and below 117 Hz, for the overlay to show.
    tsMeterMsg block = meter_block();
    const u8 bands[5] = {243, 235, 247, 239, 251};
    for (int i = 0; i < 5; ++i) put(block, tcMeterBlock::OFS_LIM_BANDS + i, bands[i]);
    put(block, tcMeterBlock::OFS_LIM_LOW, 231);
    w.bench->update_meters(&block);
    EXPECT_TRUE(w.render().save(QString(KX_BINARY_DIR) + "/pages_limiter_s1.png"));
    w.bench->set_scale(2.0f, 2.0f);
    QImage img(w.bench->bench_width * 2, w.bench->bench_height * 2, QImage::Format_RGB32);
    QPainter painter(&img);
    QRect area(0, 0, img.width(), img.height());
    w.bench->paint(&painter, area);
    painter.end();
    EXPECT_TRUE(img.save(QString(KX_BINARY_DIR) + "/pages_limiter_s2.png"));
    w.bench->set_scale(1.0f, 1.0f);
}
} // namespace
