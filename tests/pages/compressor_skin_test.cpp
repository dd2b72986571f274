// The compressor page in the default skin: every control it names is there, of its kind; the
// shown controls fit the page area without overlap with either key band and the AGC on and off;
// a render at scale 1 for a look; the coupling and key-band combos as a user meets them.
#include "main_page_fixture.h"

#include "pages/tc_control_group_compressor.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_object.h"

namespace
{
TEST(CompressorSkin, ControlsOfTheirKindsFitThePageArea)
{
    tcDefaultSkinWorld w;
    w.build();
    auto* page = static_cast<tcControlGroupCompressor*>(w.bench->page_compressor);
    const struct
    {
        int first, last, type;
    } k_kinds[] = {{3002, 3003, GUI_TYPE_CHECKBOX}, {3017, 3018, GUI_TYPE_CHECKBOX}, {3041, 3041, GUI_TYPE_CHECKBOX},
                   {3044, 3044, GUI_TYPE_CHECKBOX}, {3004, 3004, GUI_TYPE_KNOB},     {3008, 3008, GUI_TYPE_KNOB},
                   {3054, 3054, GUI_TYPE_KNOB},     {3056, 3056, GUI_TYPE_KNOB},     {3005, 3005, GUI_TYPE_DISPLAY},
                   {3009, 3009, GUI_TYPE_DISPLAY},
                   {3055, 3055, GUI_TYPE_DISPLAY},  {3057, 3057, GUI_TYPE_DISPLAY},  {3006, 3006, GUI_TYPE_COMBO},
                   {3013, 3014, GUI_TYPE_COMBO},    {3019, 3029, GUI_TYPE_COMBO},    {3048, 3053, GUI_TYPE_COMBO},
                   {3010, 3010, GUI_TYPE_RADIOGROUP}, {3030, 3030, GUI_TYPE_RADIOGROUP},
                   {3045, 3045, GUI_TYPE_RADIOGROUP}};
    for (const auto& k : k_kinds)
        for (int id = k.first; id <= k.last; ++id) EXPECT_TRUE(page->find_control(id, k.type)) << id;
    for (int id = 3031; id <= 3040; ++id) EXPECT_TRUE(page->find_control(id)) << id;
    // No setting stands behind a density knob (density is set per band on the graph): the skin
    // shows none rather than a knob that never moves.
    EXPECT_FALSE(page->find_control(3015));
    EXPECT_FALSE(page->find_control(3016));

    for (bool key : {false, true})
        for (bool agc : {false, true})
        {
            SCOPED_TRACE(key * 2 + agc);
            w.settings()->set_bool(VALUE_ID_AGC_CPL_KEYBAND, key, CHANGE_SRC_DEVICE);
            w.settings()->set_bool(VALUE_ID_AGC_IN, agc, CHANGE_SRC_DEVICE);
            w.bench->set_page(tcKP8Bench::PAGE_COMPRESSOR);
            page->refresh_all();
            EXPECT_EQ(key, page->find_control(3022)->visible);
            EXPECT_EQ(!key, page->find_control(3023)->visible);
            EXPECT_EQ(agc, page->find_control(3041)->visible);
            EXPECT_GT(expect_shown_controls_fit(page), 30);
        }
    // A lock disables its list of controls, and only those.
    for (bool locked : {true, false})
    {
        page->disable_controls(locked);
        for (int id : {3004, 3006, 3005, 3008, 3014, 3013, 3009, 3026, 3027, 3028, 3002, 3003})
            EXPECT_EQ(locked ? 2 : 0, page->find_control(id)->disable_state) << id;
        EXPECT_EQ(0, page->find_control(3029)->disable_state);
    }
    EXPECT_TRUE(w.render().save(QString(KX_BINARY_DIR) + "/pages_compressor_s1.png"));
}

TEST(CompressorSkin, CouplingAndKeyCombosShowAndWriteNothing)
{
    tcDefaultSkinWorld w;
    w.build();
    auto* page = static_cast<tcControlGroupCompressor*>(w.bench->page_compressor);
    w.bench->set_page(tcKP8Bench::PAGE_COMPRESSOR);
    auto combo = [&](int id) { return static_cast<tcGuiCombo*>(page->find_control(id, GUI_TYPE_COMBO)); };

    // The coupling combo steps and opens a dB entry like its bound neighbours, and keeps the
    // combo's no-value dashes: no setting stands behind it.
    tcGuiCombo* coupling = combo(3013);
    ASSERT_TRUE(coupling);
    const tcGuiCombo* bound = combo(3014);
    EXPECT_EQ(COMBO_USER, coupling->type);
    EXPECT_EQ(bound->reverse, coupling->reverse);
    EXPECT_TRUE(coupling->editable);
    EXPECT_STREQ("dB", coupling->units.buf);
    EXPECT_STREQ("--------", coupling->user_text.buf);

    // The key band's combo shows "Key" in place of the band's coupling, whichever band is key.
    for (bool key : {false, true})
    {
        w.settings()->set_bool(VALUE_ID_AGC_CPL_KEYBAND, key, CHANGE_SRC_DEVICE);
        page->on_setting_changed(VALUE_ID_AGC_CPL_KEYBAND, 0);
        const int shown = key ? 3022 : 3021;
        EXPECT_TRUE(combo(shown)->visible) << key;
        EXPECT_STREQ("Key", combo(shown)->user_text.buf) << key;
    }
    page->refresh_all();
    for (int id : {3021, 3022}) EXPECT_STREQ("Key", combo(id)->user_text.buf) << id;
    QStringList items;
    for (int id : {3021, 3022, 3014})
    {
        const tsComboBinding row = {id, 0, 2, nullptr};
        page->fill_combo_list(&row);
        items << combo(id)->items.join("|");
    }
    EXPECT_EQ((QStringList{"Key", "Key", ""}), items);

    // Steps and typed numbers on any of them change nothing.
    tcChangeLog::take();
    for (int id : {3013, 3021, 3022})
    {
        page->on_combo_select(id, 1);
        page->on_combo_select(id, -1);
        page->on_combo_text(id, "3");
        EXPECT_TRUE(tcChangeLog::take().empty()) << id;
    }
    EXPECT_STREQ("--------", coupling->user_text.buf);
    for (int id : {3021, 3022}) EXPECT_STREQ("Key", combo(id)->user_text.buf) << id;
}
} // namespace
