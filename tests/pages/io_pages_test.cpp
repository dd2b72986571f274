// The Input, output, System and factory test pages over the default skin: what an edit writes
// (once, as an edit), what a refresh shows without writing, the controls the guards and modes
// show, and a screenshot of each page at scale 1 with a few of its pixels and texts.
#include "main_page_fixture.h"

#include "pages/tc_control_group_fm_plex.h"
#include "pages/tc_control_group_input.h"
#include "pages/tc_control_group_system.h"
#include "pages/tc_control_group_test.h"
#include "params/settings_table.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_lamp.h"
#include "skin/tc_gui_radio_group.h"

#include <QPixmap>
#include <QSignalSpy>

namespace
{
bool visible(tcControlGroup* page, int id)
{
    // A missing control is reported with its id and then counts as hidden, so the calling test can
    // go on.
    tcGuiObject* o = page->find_control(id);
    EXPECT_TRUE(o) << "no control " << id;
    return o && o->visible;
}

QString combo_text(tcControlGroup* page, int id)
{
    // The lookup also names the widget type, so a control of another kind is not cast to a combo.
    auto* c = static_cast<tcGuiCombo*>(page->find_control(id, GUI_TYPE_COMBO));
    EXPECT_TRUE(c) << id;
    return c ? c->user_text.to_qstring() : QString();
}

int selected_item(tcControlGroup* page, int group)
{
    auto* g = static_cast<tcGuiRadioGroup*>(page->find_control(group, GUI_TYPE_RADIOGROUP));
    EXPECT_TRUE(g) << group;
    // Gives the control id of the current item, or 0 if the group is missing or has nothing
    // selected; 0 is not among the ids the tests expect.
    tcGuiRadioItem* item = g ? g->current() : nullptr;
    return item ? item->control_id : 0;
}

// The log entry expected from one user edit of a preset setting; 's' marks a setting, where 'g'
// marks a global.
const tsChange edit(u16 id)
{
    return {'s', id, 0, CHANGE_SRC_EDIT};
}

// The pixel of an image strip's section at a point of the section.
QRgb strip_pixel(const tcGuiImage* img, int section, int x, int y)
{
    // The sections lie side by side in one picture: with sections 20 wide, point x 5 of section 3
    // is read at column 65.
    return img->pixmap->toImage().pixel(section * img->section_w() + x, y);
}
} // namespace

TEST(InputPage, SourceChoiceShowsOnlyTheChosenGainsAndWritesOnce)
{
    tcDefaultSkinWorld w;
    w.build();
    w.bench->set_page(tcKP8Bench::PAGE_INPUT);
    tcControlGroup* p = w.bench->page_input;
    tcChangeLog::take();
    // The rows run in sequence on one bench. Choosing analog sets src to 0 but leaves dig at 1, so
    // going back to digital would return to Orvanet; the gains follow src first and dig only when
    // src is 1.
    const struct
    {
        int group, item;
        u32 src, dig;        // the stored values afterwards
        int writes;          // edits the choice makes
        bool ana, aes, orvn; // the gains shown
    } rows[] = {
        {2002, 2004, 1, 0, 1, false, true, false}, // digital, AES
        {2005, 2007, 1, 1, 1, false, false, true}, // Orvanet
        {2005, 2007, 1, 1, 0, false, false, true}, // the item already chosen
        {2002, 2003, 0, 1, 1, true, false, false}, // analog
        {2002, 2006, 0, 1, 0, true, false, false}, // not an item of that group
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.item);
        // As the radio group's click reaches the page.
        auto* group = static_cast<tcGuiRadioGroup*>(p->find_control(r.group, GUI_TYPE_RADIOGROUP));
        // Asserted because the callback is called directly below; it is the page that has to have
        // installed it.
        ASSERT_TRUE(group && group->value_cb);
        group->value_cb(group->cb_context, r.group, r.item);
        EXPECT_EQ(w.settings()->get_int(VALUE_ID_INPUT_SRC), r.src);
        EXPECT_EQ(w.settings()->get_int(VALUE_ID_INPUT_DIG), r.dig);
        const std::vector<tsChange> changes = tcChangeLog::take();
        // Compared before changes[0] is read. A repeated choice and an item of the other group
        // must both give an empty log, not a rewrite of the same value.
        ASSERT_EQ((int)changes.size(), r.writes);
        if (r.writes)
        {
            EXPECT_EQ(changes[0], edit(r.group == 2002 ? VALUE_ID_INPUT_SRC : VALUE_ID_INPUT_DIG));
        }
        // Three sets of four gain controls, of which exactly one set is visible in each row.
        for (int id : {2008, 2009, 2010, 2011})
            EXPECT_EQ(visible(p, id), r.ana) << id;
        for (int id : {2012, 2013, 2014, 2015})
            EXPECT_EQ(visible(p, id), r.aes) << id;
        for (int id : {2016, 2017, 2018, 2019})
            EXPECT_EQ(visible(p, id), r.orvn) << id;
        // Both groups are compared on each row, so the refused item 2006 must leave the source
        // group on 2003.
        EXPECT_EQ(selected_item(p, 2002), r.src ? 2004 : 2003);
        EXPECT_EQ(selected_item(p, 2005), r.dig ? 2007 : 2006);
    }
}

TEST(InputPage, SourceFromTheProcessorMovesTheChoiceAndTheGains)
{
    tcDefaultSkinWorld w;
    w.build();
    w.bench->set_page(tcKP8Bench::PAGE_INPUT);
    tcControlGroup* p = w.bench->page_input;
    // The digital choice arrives while the source has not yet been set to digital; once the source
    // follows, the page has to show the gains for both values together.
    w.settings()->set_int(VALUE_ID_INPUT_DIG, 1, CHANGE_SRC_DEVICE);
    w.bench->broadcast_setting_changed(VALUE_ID_INPUT_DIG, 0);
    w.settings()->set_int(VALUE_ID_INPUT_SRC, 1, CHANGE_SRC_DEVICE);
    // The log is not emptied again before it is read further down, so the single entry found there
    // also proves that this broadcast wrote nothing back.
    tcChangeLog::take();
    w.bench->broadcast_setting_changed(VALUE_ID_INPUT_SRC, 0);
    EXPECT_EQ(selected_item(p, 2002), 2004);
    EXPECT_EQ(selected_item(p, 2005), 2007);
    EXPECT_FALSE(visible(p, 2008));
    EXPECT_TRUE(visible(p, 2016));
    EXPECT_TRUE(visible(p, 2019));
    // The fail-over switch is the box's global, not a preset setting.
    p->on_checkbox(2029, 1);
    EXPECT_TRUE(w.globals->get_bool(GLOBAL_ID_INPUT_FOVER));
    const std::vector<tsChange> changes = tcChangeLog::take();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (tsChange{'g', GLOBAL_ID_INPUT_FOVER, 0, CHANGE_SRC_EDIT}));
}

TEST(OutputPage, DigitalModeShowsTheAesOrTheBasebandControls)
{
    tcDefaultSkinWorld w;
    w.build();
    w.bench->set_page(tcKP8Bench::PAGE_FM_PLEX);
    tcControlGroup* p = w.bench->page_fm_plex;
    tcChangeLog::take();
    // The last two rows are values from the processor. Mode 2 has no radio item of its own: it is
    // shown as baseband, but the stored 2 must survive and not be replaced by the 1 a click on
    // that item would store.
    const struct
    {
        bool from_device;
        int item; // the radio item clicked, or
        u32 mode; // the mode the processor sends
        u32 stored;
        bool aes; // the AES options shown, else the baseband gain
    } rows[] = {
        {false, 11533, 0, 1, false},
        {false, 11534, 0, 0, true},
        // Every mode but AES reads as baseband 192.
        {true, 0, 2, 2, false},
        {true, 0, 0, 0, true},
    };
    for (const auto& r : rows)
    {
        // Gives a different number for each row: 115330 and 115340 for the clicks, 2 and 0 for the
        // processor's modes.
        SCOPED_TRACE(r.item * 10 + (int)r.mode);
        if (r.from_device)
        {
            w.settings()->set_int(VALUE_ID_FM_DIGITAL, r.mode, CHANGE_SRC_DEVICE);
            // The store write above is logged as well, so it is removed before testing that the
            // broadcast adds nothing.
            tcChangeLog::take();
            w.bench->broadcast_setting_changed(VALUE_ID_FM_DIGITAL, 0);
            EXPECT_TRUE(tcChangeLog::take().empty());
        }
        else
        {
            p->on_radio(11532, r.item);
            const std::vector<tsChange> changes = tcChangeLog::take();
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_EQ(changes[0], edit(VALUE_ID_FM_DIGITAL));
        }
        EXPECT_EQ(w.settings()->get_int(VALUE_ID_FM_DIGITAL), r.stored);
        EXPECT_EQ(selected_item(p, 11532), r.aes ? 11534 : 11533);
        for (int id : {11523, 11524, 11521, 11517, 11518})
            EXPECT_EQ(visible(p, id), r.aes) << id;
        // The baseband gain controls are the exact complement of the AES options, so one of the
        // two groups is shown in each mode.
        for (int id : {11519, 11520})
            EXPECT_EQ(visible(p, id), !r.aes) << id;
    }
    // A hidden page shows none of them, whatever the mode.
    w.bench->set_page(tcKP8Bench::PAGE_INPUT);
    for (int id : {11523, 11517, 11519})
        EXPECT_FALSE(visible(p, id)) << id;
}

TEST(OutputPage, Bs412LevelTakesNoEditWhileBs412IsOff)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    w.bench->set_page(tcKP8Bench::PAGE_FM_PLEX);
    tcControlGroup* p = w.bench->page_fm_plex;
    // The raw value is kept because the combo shows "OFF" at this point and its text could not
    // reveal a changed level.
    const u32 level = w.settings()->get_raw(VALUE_ID_FM_BS412_L);
    // Stepping and typing are separate ways into the page, and both have to be refused.
    p->on_combo_select(11529, 1);
    p->on_combo_text(11529, "3");
    EXPECT_EQ(w.settings()->get_raw(VALUE_ID_FM_BS412_L), level);
    EXPECT_TRUE(tcChangeLog::take().empty());
    EXPECT_EQ(combo_text(p, 11529), "OFF");

    // Switched on at the page: the level reads its value, the Main page's captions follow at
    // once, and the level takes edits.
    p->on_checkbox(11530, 1);
    EXPECT_TRUE(w.settings()->get_bool(VALUE_ID_FM_BS412_I));
    EXPECT_NE(combo_text(p, 11529), "OFF");
    // The Main page is not the one on screen, yet its label is compared without a page switch or
    // refresh, so the edit itself must have reached it.
    EXPECT_EQ(m->get_label_text(1043), m->get_label_text(1049));
    EXPECT_TRUE(visible(m, 1013));
    // Drops the entry of the switch, leaving the typed level as the one edit to be found.
    tcChangeLog::take();
    p->on_combo_text(11529, "3");
    EXPECT_FLOAT_EQ(w.settings()->get_float(VALUE_ID_FM_BS412_L), 3.0f);
    EXPECT_EQ(tcChangeLog::take(), std::vector<tsChange>{edit(VALUE_ID_FM_BS412_L)});
    // The combo has to show the store's own formatting of the value, not the typed "3".
    EXPECT_EQ(combo_text(p, 11529), w.settings()->get_text(VALUE_ID_FM_BS412_L).to_qstring());

    // Off from the processor: "OFF" again, nothing sent back.
    w.settings()->set_bool(VALUE_ID_FM_BS412_I, false, CHANGE_SRC_DEVICE);
    tcChangeLog::take();
    w.bench->broadcast_setting_changed(VALUE_ID_FM_BS412_I, 0);
    EXPECT_EQ(combo_text(p, 11529), "OFF");
    EXPECT_TRUE(tcChangeLog::take().empty());
}

TEST(OutputPage, TestOscillatorTiltFollowsTheFrequencyAndItsDisplaysTakeNoTyping)
{
    tcDefaultSkinWorld w;
    w.build();
    w.bench->set_page(tcKP8Bench::PAGE_FM_PLEX);
    tcControlGroup* p = w.bench->page_fm_plex;
    // 10 and 9 lie on either side of the limit, 18 and 0 further out. The last value is 0, but the
    // disable states below hold whichever of the two controls is visible.
    for (u32 freq : {10u, 9u, 18u, 0u})
    {
        SCOPED_TRACE(freq);
        // Through the frequency knob, as an edit.
        p->on_knob(11535, (int)freq);
        EXPECT_EQ(w.globals->get_int(GLOBAL_ID_TEST_FREQ), freq);
        EXPECT_EQ(visible(p, 11562), freq <= 9);
        EXPECT_EQ(visible(p, 11563), freq > 9);
    }
    // The control that takes over above 9 is disabled, while the one used up to 9 accepts input.
    EXPECT_EQ(p->find_control(11563)->disable_state, 1);
    EXPECT_EQ(p->find_control(11562)->disable_state, 0);
    for (int id : {11536, 11538})
    {
        auto* d = static_cast<tcGuiDisplay*>(p->find_control(id, GUI_TYPE_DISPLAY));
        ASSERT_TRUE(d) << id;
        // Refreshed before the test because a refresh rewrites what the display shows and must not
        // make it editable.
        p->refresh_all();
        EXPECT_FALSE(d->editable) << id;
    }
}

// Typed numbers of int parameters are taken as integers, limited to the parameter's range.
TEST(OutputPage, TypedIntsOfTheOutputAndTestPages)
{
    // Two of the rows type on factory test pages, which are shown only with the factory switch on.
    tcDefaultSkinWorld w(true);
    w.build();
    // Fractions are cut off, not rounded: "7.9" stores 7 and "1.7" stores 1. Out of range values
    // stop at the nearer end, 99 at 20 and -3 at 0, and the leading space and the unit in " 12dB"
    // are ignored.
    const struct
    {
        int page, ctrl;
        const char* text;
        u16 id;
        u32 stored;
    } rows[] = {
        {tcKP8Bench::PAGE_FM_PLEX, 11515, "7.9", VALUE_ID_FM_STW_LIM, 7},
        {tcKP8Bench::PAGE_FM_PLEX, 11515, "99", VALUE_ID_FM_STW_LIM, 20},
        {tcKP8Bench::PAGE_FM_PLEX, 11515, "-3", VALUE_ID_FM_STW_LIM, 0},
        {tcKP8Bench::PAGE_TEST, 4049, "1.7", VALUE_ID_INPUT_SRC, 1},
        {tcKP8Bench::PAGE_TEST_B, 13010, " 12dB", VALUE_ID_FM_STW_LIM, 12},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.text);
        w.bench->set_page(r.page);
        w.bench->page_by_number(r.page)->on_combo_text(r.ctrl, r.text);
        EXPECT_EQ(w.settings()->get_int(r.id), r.stored);
    }
}

TEST(SystemPage, FollowSwitchAndMeterModeAndButtons)
{
    // Remembers the meter mode and counts the requests to change it, so that a needless request
    // shows even when the mode ends up the same.
    class tcMeterHost : public tcTestHost
    {
    public:
        bool tcp = false;
        int calls = 0;
        bool get_tcp_meters() const override { return tcp; }
        void set_tcp_meters(bool on) override
        {
            tcp = on;
            calls++;
        }
    };
    // Supplies the stores; the bench under test is the separate one below, built around this
    // test's own host.
    tcDefaultSkinWorld w;
    tcMeterHost host;
    // Set before the bench is built, so the first state of the box has to come from the host.
    host.tcp = true;
    host.widget.resize(1280, 720);
    tcTestKP8Bench bench(&host, QDir(QString(KX_BINARY_DIR) + "/skins/default"));
    ASSERT_EQ(bench.build(), 0);
    tcControlGroup* p = bench.page_system;
    u8 box = 0;
    ASSERT_TRUE(p->get_switch_state(9009, &box));
    EXPECT_EQ(box, 1);
    tcChangeLog::take();

    // The box showing the mode in use calls nothing; another mode is handed to the window.
    p->on_checkbox(9009, 1);
    // Comparing the mode alone would not do here, since setting it to its present value would look
    // the same; the count tells the two apart.
    EXPECT_EQ(host.calls, 0);
    p->on_checkbox(9009, 0);
    EXPECT_EQ(host.calls, 1);
    EXPECT_FALSE(host.tcp);

    // The follow switch writes its global as an edit; the processor's value is only shown.
    p->on_checkbox(9002, 1);
    EXPECT_EQ(tcChangeLog::take(), (std::vector<tsChange>{{'g', GLOBAL_ID_SYS_FOLLOW, 0, CHANGE_SRC_EDIT}}));
    w.globals->set_bool(GLOBAL_ID_SYS_FOLLOW, false, CHANGE_SRC_DEVICE);
    tcChangeLog::take();
    // Sent to the local bench, since the page under test belongs to it and not to w.
    bench.broadcast_global_changed(GLOBAL_ID_SYS_FOLLOW);
    p->refresh_all();
    ASSERT_TRUE(p->get_switch_state(9002, &box));
    EXPECT_EQ(box, 0);
    EXPECT_TRUE(tcChangeLog::take().empty());

    // Pairs each button with the signal it should raise, held as a member pointer so that one loop
    // can attach a spy to each.
    const struct
    {
        int ctrl;
        void (tcControlGroup::*signal)();
    } buttons[] = {
        {9003, &tcControlGroup::sig_password},    {9004, &tcControlGroup::sig_fppasswd},
        {9005, &tcControlGroup::sig_gui_access},  {9006, &tcControlGroup::sig_gui_lock},
        {9007, &tcControlGroup::sig_choose_skin},
    };
    for (const auto& b : buttons)
    {
        // A new spy for each button, so its count starts at 0 and exactly one emission is
        // expected.
        QSignalSpy spy(p, b.signal);
        p->on_button(b.ctrl);
        EXPECT_EQ(spy.count(), 1) << b.ctrl;
    }
}

TEST(TestPages, ShownOnlyWithTheFactorySwitch)
{
    for (bool factory : {false, true})
    {
        SCOPED_TRACE(factory);
        tcDefaultSkinWorld w(factory);
        w.build();
        for (tcControlGroup* p : {w.bench->page_test, w.bench->page_test_b, w.bench->page_test_c})
        {
            // Asks each page to show itself directly; without the factory switch the request has
            // to be refused by the page.
            p->show_group(true);
            EXPECT_EQ(p->shown, factory);
            // One control stands for each page, so that both the page's flag and what is really on
            // screen are compared.
            EXPECT_EQ(visible(p, p == w.bench->page_test     ? 4013
                                 : p == w.bench->page_test_b ? 13010
                                                             : 14002),
                      factory);
            // Hides the page again before the next one is asked to show.
            p->show_group(false);
        }
    }
}

TEST(TestPages, OscillatorPhasesStepAndTypeInHexadecimal)
{
    tcDefaultSkinWorld w(true);
    w.build();
    w.bench->set_page(tcKP8Bench::PAGE_TEST_C);
    tcControlGroup* p = w.bench->page_test_c;
    // The range is 0 to 4095. Stepping stops at both ends, and 16 less 1 shows as "f". Typed text
    // is read as hexadecimal with or without 0x, so "0x1A" stores 26; "zz" stores 0, and the nine
    // digits of "fffffffff" stop at 4095 although they exceed 32 bits.
    const struct
    {
        int ctrl;
        u32 start;
        int step; // or, when text is given, typed
        const char* text;
        u32 stored;
        const char* shown;
    } rows[] = {
        {14020, 0, -1, nullptr, 0, "0"},         {14020, 4095, 1, nullptr, 4095, "fff"},
        {14020, 16, -1, nullptr, 15, "f"},       {14021, 0, 0, "ff", 255, "ff"},
        {14021, 7, 0, "0x1A", 26, "1a"},         {14021, 9, 0, "zz", 0, "0"},
        {14021, 0, 0, "fffffffff", 4095, "fff"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.text ? r.text : "step");
        const u16 id = r.ctrl == 14020 ? VALUE_ID_DSB_OSC_PHASE : VALUE_ID_SSB_OSC_PHASE;
        w.settings()->set_int(id, r.start, CHANGE_SRC_DEVICE);
        w.bench->broadcast_setting_changed(id, 0);
        // The start value is compared first, so a wrong text later cannot be blamed on a combo
        // that missed the broadcast; 4095 reads "fff".
        EXPECT_EQ(combo_text(p, r.ctrl), QString::number(r.start, 16));
        tcChangeLog::take();
        if (r.text)
            p->on_combo_text(r.ctrl, r.text);
        else
            p->on_combo_select(r.ctrl, r.step);
        EXPECT_EQ(w.settings()->get_int(id), r.stored);
        EXPECT_EQ(combo_text(p, r.ctrl), r.shown);
        // One edit at most, and never a value that was not asked for.
        const std::vector<tsChange> changes = tcChangeLog::take();
        // A step against either end leaves the value as it was and must not be logged, so the
        // expected count depends on whether the stored value moved.
        EXPECT_EQ(changes.size(), r.stored != r.start ? 1u : 0u);
    }
}

// Showing a page and refreshing it shows the stores and writes nothing back.
TEST(IoPages, RefreshesAndPageSwitchesWriteNothing)
{
    tcDefaultSkinWorld w(true);
    w.build();
    // All of these come in as device values, so any edit logged later would be the pages echoing
    // them back.
    w.settings()->set_int(VALUE_ID_INPUT_SRC, 1, CHANGE_SRC_DEVICE);
    w.settings()->set_int(VALUE_ID_FM_DIGITAL, 1, CHANGE_SRC_DEVICE);
    w.settings()->set_bool(VALUE_ID_FM_BS412_I, true, CHANGE_SRC_DEVICE);
    w.globals->set_bool(GLOBAL_ID_FM_AES_DEEMPH, true, CHANGE_SRC_DEVICE);
    w.globals->set_bool(GLOBAL_ID_SYS_FOLLOW, true, CHANGE_SRC_DEVICE);
    w.globals->set_int(GLOBAL_ID_TEST_FREQ, 12, CHANGE_SRC_DEVICE);
    tcChangeLog::take();
    for (int page : {4, 6, 0, 7, 8, 9})
    {
        SCOPED_TRACE(page);
        w.bench->set_page(page);
        tcControlGroup* p = w.bench->page_by_number(page);
        p->refresh_all();
        // Sent to the whole bench and not just the open page, so each round also covers the pages
        // that are hidden at the time.
        for (u16 id :
             {VALUE_ID_INPUT_SRC, VALUE_ID_FM_DIGITAL, VALUE_ID_FM_BS412_I, VALUE_ID_FM_DIGITAL_GAIN})
            w.bench->broadcast_setting_changed(id, 0);
        for (u16 id : {GLOBAL_ID_FM_AES_DEEMPH, GLOBAL_ID_SYS_FOLLOW, GLOBAL_ID_TEST_FREQ})
            w.bench->broadcast_global_changed(id);
        // Taken inside the loop, which empties the log for the next page and ties a stray write to
        // the page named in the trace.
        EXPECT_TRUE(tcChangeLog::take().empty());
    }
    u8 box = 0;
    // Shows that the silence above is not due to pages ignoring the stores: the box has picked up
    // the value set at the start.
    ASSERT_TRUE(w.bench->page_fm_plex->get_switch_state(11523, &box));
    EXPECT_EQ(box, 1);
}

// Each page at scale 1, written to the build folder; a few pixels and texts are checked in it.
TEST(IoPages, ScreenshotsAtScale1)
{
    tcDefaultSkinWorld w(true);
    w.build();
    w.settings()->set_int(VALUE_ID_INPUT_SRC, 1, CHANGE_SRC_DEVICE);
    w.settings()->set_bool(VALUE_ID_FILTER_HPFS_I, true, CHANGE_SRC_DEVICE);
    w.bench->broadcast_setting_changed(VALUE_ID_INPUT_SRC, 0);
    w.bench->broadcast_setting_changed(VALUE_ID_FILTER_HPFS_I, 0);
    // Six blocks from a processor at 50.1 degrees: the System lamps show them.
    tsMeterMsg m = meter_block();
    const float temp = 50.1f;
    // Copied as bytes because the float goes to a byte offset of the message; a cast pointer could
    // break alignment or aliasing rules.
    std::memcpy(reinterpret_cast<u8*>(&m) + 40, &temp, 4);
    put(m, 86, 2);
    for (int i = 0; i < 6; i++)
        w.bench->update_meters(&m);

    const struct
    {
        int page;
        const char* name;
        int check_id; // a check box or lamp whose picture is checked at its centre
        int section;  // of its strip
    } pages[] = {
        {4, "input", 2022, 3},  {6, "output", 11527, 3}, {0, "system", 9008, 1},
        {7, "test_a", 4004, 0}, {8, "test_b", 13002, 0}, {9, "test_c", 14012, 3},
    };
    for (const auto& p : pages)
    {
        SCOPED_TRACE(p.name);
        w.bench->set_page(p.page);
        const QImage img = w.render();
        EXPECT_TRUE(img.save(QString(KX_BINARY_DIR) + "/pages_" + p.name + "_s1.png"));
        tcControlGroup* page = w.bench->page_by_number(p.page);
        tcGuiObject* o = page->find_control(p.check_id);
        ASSERT_TRUE(o && o->visible);
        // Lamps and check boxes keep their strip in separate classes, so the type decides the
        // cast. A row added to the table has to name one of these two kinds.
        const tcGuiImage* strip = o->type_code == GUI_TYPE_LAMP ? static_cast<tcGuiLamp*>(o)->image
                                                                : static_cast<tcGuiCheckBox*>(o)->image;
        ASSERT_TRUE(strip && strip->has_pixmap());
        const int cx = strip->section_w() / 2, cy = strip->section_h() / 2;
        // At scale 1 the picture is drawn pixel for pixel from the object's corner, so the point
        // at its centre can be compared exactly with the same point of the expected section.
        EXPECT_EQ(img.pixel(o->x + cx, o->y + cy), strip_pixel(strip, p.section, cx, cy));
    }
    // At scale 2 too, for a look (the toolkit's scaled drawing is tested with the skin).
    w.bench->set_scale(2.0f, 2.0f);
    for (const auto& p : pages)
    {
        w.bench->set_page(p.page);
        // Twice the bench in both directions, to match the scale set above.
        QImage img(w.bench->bench_width * 2, w.bench->bench_height * 2, QImage::Format_RGB32);
        QPainter painter(&img);
        QRect area(0, 0, img.width(), img.height());
        w.bench->paint(&painter, area);
        // The painter must be finished before the image it draws on is saved.
        painter.end();
        EXPECT_TRUE(img.save(QString(KX_BINARY_DIR) + "/pages_" + p.name + "_s2.png"));
    }
    // Back to scale 1, so the bench is left as the first loop found it.
    w.bench->set_scale(1.0f, 1.0f);

    // Texts the pages set themselves.
    EXPECT_EQ(w.bench->page_input->find_control(2024)->text, "S u m   F r e q.");
    EXPECT_EQ(w.bench->page_input->find_control(2030)->text, "Analog (active)");
    EXPECT_EQ(w.bench->page_system->find_control(9008)->text, "Temp. 50.1 C");
    EXPECT_EQ(w.bench->page_fm_plex->find_control(11522)->text, "Real Rate: AES: 44.1 kHz");
    EXPECT_EQ(combo_text(w.bench->page_fm_plex, 11529), "OFF");
}

// Each page's controls lie in the page area and do not cover one another, in each of the modes
// that show other controls (those that stand in for one another share a place).
TEST(IoPages, ShownControlsFitThePageAreaWithoutOverlap)
{
    tcDefaultSkinWorld w(true);
    w.build();
    // A setting of 0 marks a page with no modes to vary, and the store is then left alone.
    const struct
    {
        int page;
        u16 setting;
        u32 value;
    } modes[] = {
        {4, VALUE_ID_INPUT_SRC, 0},
        {4, VALUE_ID_INPUT_SRC, 1},
        {6, VALUE_ID_FM_DIGITAL, 0},
        {6, VALUE_ID_FM_DIGITAL, 1},
        {0, 0, 0},
        {7, 0, 0},
        {8, 0, 0},
        {9, 0, 0},
    };
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.page * 10 + (int)m.value);
        if (m.setting) w.settings()->set_int(m.setting, m.value, CHANGE_SRC_DEVICE);
        w.bench->set_page(m.page);
        // The value was stored without a broadcast, so the refresh is what brings the page's
        // guards and texts in line with it.
        w.bench->page_by_number(m.page)->refresh_all();
        // Requires more than five controls, since a page that showed almost nothing would pass the
        // overlap test without proving anything.
        EXPECT_GT(expect_shown_controls_fit(w.bench->page_by_number(m.page)), 5);
    }
}

// Every row the pages bind finds its widget, of the kind the row drives, in the default skin.
TEST(IoPages, DefaultSkinHoldsEveryBoundControl)
{
    tcDefaultSkinWorld w(true);
    w.build();
    for (tcControlGroup* p : {w.bench->page_input, w.bench->page_fm_plex, w.bench->page_system,
                              w.bench->page_test, w.bench->page_test_b, w.bench->page_test_c})
    {
        SCOPED_TRACE(p->name.buf);
        // Walks the tables the pages really bound, so a row added to a page is covered here
        // without changing this test.
        for (const tsSwitchBinding* r : p->switch_map)
            EXPECT_TRUE(p->find_control(r->ctrl_id, GUI_TYPE_CHECKBOX)) << r->ctrl_id;
        for (const tsComboBinding* r : p->combo_map)
            EXPECT_TRUE(p->find_control(r->ctrl_id, GUI_TYPE_COMBO)) << r->ctrl_id;
        for (const tsKnobBinding* r : p->knob_map)
        {
            // A knob row names two widgets, the knob and the display that goes with it, and the
            // skin has to hold both.
            EXPECT_TRUE(p->find_control(r->knob_ctrl_id, GUI_TYPE_KNOB)) << r->knob_ctrl_id;
            EXPECT_TRUE(p->find_control(r->display_ctrl_id, GUI_TYPE_DISPLAY)) << r->display_ctrl_id;
        }
    }
    // The controls the pages drive by their own code.
    const struct
    {
        tcControlGroup* page;
        int ctrl_id, type;
    } own[] = {
        {w.bench->page_input, 2002, GUI_TYPE_RADIOGROUP},
        {w.bench->page_input, 2003, GUI_TYPE_RADIOITEM},
        {w.bench->page_input, 2004, GUI_TYPE_RADIOITEM},
        {w.bench->page_input, 2005, GUI_TYPE_RADIOGROUP},
        {w.bench->page_input, 2006, GUI_TYPE_RADIOITEM},
        {w.bench->page_input, 2007, GUI_TYPE_RADIOITEM},
        {w.bench->page_input, 2030, GUI_TYPE_LAMP},
        {w.bench->page_input, 2031, GUI_TYPE_LAMP},
        {w.bench->page_fm_plex, 11532, GUI_TYPE_RADIOGROUP},
        {w.bench->page_fm_plex, 11533, GUI_TYPE_RADIOITEM},
        {w.bench->page_fm_plex, 11534, GUI_TYPE_RADIOITEM},
        {w.bench->page_fm_plex, 11522, GUI_TYPE_LABEL},
        {w.bench->page_system, 9002, GUI_TYPE_CHECKBOX},
        {w.bench->page_system, 9009, GUI_TYPE_CHECKBOX},
    };
    // These ids are in none of the rows tested above or are driven by page code, so they are
    // listed by hand and need updating when such a control is added.
    for (const auto& o : own)
        EXPECT_TRUE(o.page->find_control(o.ctrl_id, o.type)) << o.ctrl_id;
    for (int id = 9003; id <= 9007; id++)
        EXPECT_TRUE(w.bench->page_system->find_control(id, GUI_TYPE_BUTTON)) << id;
    // 9009 is left out because it is a check box and is listed with the controls above.
    for (int id : {9008, 9010, 9011, 9012, 9013, 9014, 9015})
        EXPECT_TRUE(w.bench->page_system->find_control(id, GUI_TYPE_LAMP)) << id;
    // More than one member is required, so a container that exists but is nearly empty also fails.
    for (const char* c : {"CNTRL_INP_FREE_DRAW", "CNTRL_FMP_FREE_DRAW", "CNTRL_SYS_FREE_DRAW",
                          "CNTRL_TEST_FREE_DRAW", "CNTRL_TESTB_FREE_DRAW", "CNTRL_TESTC_FREE_DRAW"})
        EXPECT_GT(w.bench->find_container(c)->members.count(), 1) << c;
}
