// The Main page over the default skin: what it shows at start-up and after a restart, what its
// controls write (and that refreshes write nothing), page and graph choices, quick-save, the
// BS412 captions, the meters fed from a meter block, and a screenshot at scale 1.
#include "main_page_fixture.h"

#include "params/settings_table.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_meter.h"

#include <QPaintEvent>
#include <QSignalSpy>

namespace
{
// Finds a control by its id alone and casts it without a run-time check, so T must match the kind
// the skin gives that id. A missing control is recorded as a failure that names the id, and the
// null pointer is still returned.
template <class T> T* widget(tcControlGroup* page, int id)
{
    tcGuiObject* o = page->find_control(id);
    EXPECT_NE(o, nullptr) << "control " << id << " missing in the default skin";
    return static_cast<T*>(o);
}

bool checked(tcControlGroup* page, int id)
{
    return widget<tcGuiCheckBox>(page, id)->checked;
}

// The number of the picture a button shows. The tests below rely on a lit or current button having
// a picture one above its resting one.
int button_state(tcControlGroup* page, int id)
{
    return widget<tcGuiButton>(page, id)->state;
}

tcGuiKpGraph* graph(tcControlGroup* page)
{
    return widget<tcGuiKpGraph>(page, 1008);
}
} // namespace

TEST(MainPage, StartsWithItsTextsListsAndTheDefaultView)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    ASSERT_NE(m, nullptr);

    // The stored texts end in a blank, and EXPECT_STREQ compares it too.
    EXPECT_STREQ(widget<tcGuiDisplay>(m, 1005)->text.buf, "Offline ");
    EXPECT_STREQ(widget<tcGuiDisplay>(m, 1006)->text.buf, "unknown ");
    EXPECT_TRUE(widget<tcGuiDisplay>(m, 1006)->dclickable);
    EXPECT_EQ(widget<tcGuiCombo>(m, 1038)->items,
              QStringList({"Context", "Look-ahead", "MPX Lim", "Compressor"}));
    EXPECT_EQ(widget<tcGuiCombo>(m, 1042)->items,
              QStringList({"Input   ", "Ana Inp ", "Dig Inp ", "AM Out  ", "DLY Out "}));

    // No stored view: page controls, gain reduction, no channel prefix; the spectrum is off.
    EXPECT_EQ(graph(m)->display_flags, 13u);
    // These three boxes mirror bits of the 13 above: 13 = 8 + 4 + 1, so bit 2 (box 1033) is off
    // while bits 4 (1034) and 1 (1035) are on. Bit 8 has no box among them.
    EXPECT_FALSE(checked(m, 1033));
    EXPECT_TRUE(checked(m, 1034));
    EXPECT_TRUE(checked(m, 1035));
    // The default asked for is -1, so reading 13 means the start-up itself stored the view under
    // this key.
    EXPECT_EQ(w.ini->get_int("OPTIONS", "GRAPHVIEW2", -1), 13);
    // Building the page sends nothing to the processor.
    EXPECT_TRUE(tcChangeLog::take().empty());
}

TEST(MainPage, ViewCheckBoxesKeepEveryOtherFlagAcrossARestart)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    // Each check box with the single bit of display_flags it governs.
    const struct
    {
        int id;
        u32 flag;
    } boxes[] = {{1033, 2}, {1034, 4}, {1035, 1}};
    for (const auto& b : boxes)
    {
        SCOPED_TRACE(b.id);
        // Read anew on each pass and put back at its end, so every box starts from 13. Box 1034
        // (bit 4), for example, gives 13 when set and 9 when cleared; box 1035 gives 13 and 12.
        const u32 before = graph(m)->display_flags;
        m->on_checkbox(b.id, 1);
        EXPECT_EQ(graph(m)->display_flags, before | b.flag);
        m->on_checkbox(b.id, 0);
        EXPECT_EQ(graph(m)->display_flags, before & ~b.flag);
        // The stored view follows the click at once, without waiting for the bench to close.
        EXPECT_EQ(w.ini->get_int("OPTIONS", "GRAPHVIEW2", -1), (int)(before & ~b.flag));
        m->on_checkbox(b.id, (before & b.flag) != 0);
    }
    m->on_checkbox(1033, 1); // 13 | 2
    // build() deletes the bench before it, and the page with it, so m must be taken again here.
    // The ini belongs to the world and carries the view over.
    m = w.build();
    EXPECT_EQ(graph(m)->display_flags, 15u) << "flag 8 must survive the start-up";
    EXPECT_TRUE(checked(m, 1033));
    // A second restart without any click shows that loading the view did not alter what is stored.
    m = w.build();
    EXPECT_EQ(graph(m)->display_flags, 15u);
}

TEST(MainPage, HeadphoneKnobWritesTheLevelAndARefreshWritesNothing)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    // The knob has one step per dB and starts at -18 dB: dB = position - 18, so position 20 is 2
    // dB and the top position, 36, is 18 dB.
    const struct
    {
        int position;
        float db;
    } rows[] = {{0, -18.0f}, {36, 18.0f}, {20, 2.0f}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.position);
        m->on_knob(1037, r.position);
        EXPECT_FLOAT_EQ(w.globals->get_float(GLOBAL_ID_HDPN_LEVEL), r.db);
        // take() also empties the log, so each row must account for exactly one change, marked as
        // an edit.
        EXPECT_EQ(tcChangeLog::take(), (std::vector<tsChange>{{'g', GLOBAL_ID_HDPN_LEVEL, 0, CHANGE_SRC_EDIT}}));
    }
    // From the processor: the knob follows, nothing goes back.
    w.globals->set_float(GLOBAL_ID_HDPN_LEVEL, -5.0f, CHANGE_SRC_DEVICE);
    w.globals->set_int(GLOBAL_ID_HDPN_SRC, 3, CHANGE_SRC_DEVICE);
    w.globals->set_bool(GLOBAL_ID_OSCOPE, true, CHANGE_SRC_DEVICE);
    // Drops whatever the three setters logged, so an entry found below could only come from the
    // broadcasts or the refresh.
    tcChangeLog::take();
    for (u16 id : {GLOBAL_ID_HDPN_LEVEL, GLOBAL_ID_HDPN_SRC, GLOBAL_ID_OSCOPE})
        w.bench->broadcast_global_changed(id);
    m->refresh_all();
    // The reverse of the knob's rule: -5 dB + 18 = position 13.
    EXPECT_EQ(widget<tcGuiKnob>(m, 1037)->value, 13);
    EXPECT_EQ(widget<tcGuiCombo>(m, 1042)->selected, 3);
    EXPECT_TRUE(checked(m, 1036));
    EXPECT_TRUE(tcChangeLog::take().empty());

    // The user's choices are edits.
    m->on_combo_select(1042, 1);
    // The box was on and the list stood at 3, so both calls really change a value; the log must
    // hold them in the order they were made.
    m->on_checkbox(1036, 0);
    EXPECT_EQ(tcChangeLog::take(), (std::vector<tsChange>{{'g', GLOBAL_ID_HDPN_SRC, 0, CHANGE_SRC_EDIT},
                                                          {'g', GLOBAL_ID_OSCOPE, 0, CHANGE_SRC_EDIT}}));
}

TEST(MainPage, GrChoiceIsOnlyRememberedAndShownAfterARestart)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    m->on_combo_select(1038, 2);
    // The choice is a matter of display, so nothing may be logged for the processor.
    EXPECT_TRUE(tcChangeLog::take().empty());
    // The new page has to find the choice outside the bench, since the old page is gone by now.
    m = w.build();
    EXPECT_EQ(m->gr_choice, 2u);
    EXPECT_EQ(widget<tcGuiCombo>(m, 1038)->selected, 2);
}

TEST(MainPage, PageButtonsSwitchPagesAndShowTheirBlocks)
{
    // The fixture writes the factory flag into the ini in its constructor, before the page is
    // built, so each mode needs a world of its own.
    for (bool factory : {false, true})
    {
        SCOPED_TRACE(factory);
        tcDefaultSkinWorld w(factory);
        tcControlGroupMain* m = w.build();
        // These four values pick the resting pictures in the base table below: the PEQ and the
        // limiter are in and get picture 0, while AGC and compressor are both out and get picture
        // 2.
        w.settings()->set_bool(VALUE_ID_PEQ_MSTR_IN, true, CHANGE_SRC_DEVICE);
        w.settings()->set_bool(VALUE_ID_AGC_IN, false, CHANGE_SRC_DEVICE);
        w.settings()->set_bool(VALUE_ID_COMP_IN, false, CHANGE_SRC_DEVICE);
        w.settings()->set_bool(VALUE_ID_OUT_LIM_ENABLE, true, CHANGE_SRC_DEVICE);
        tcChangeLog::take();
        // The order matters for the last row: 1021 has just selected page 0 when 1039 is pressed,
        // so outside factory mode page 0 must still be showing afterwards.
        const struct
        {
            int button, page;
        } rows[] = {{1016, 4}, {1017, 2}, {1018, 1}, {1019, 5}, {1020, 6}, {1021, 0}, {1039, 7}};
        for (const auto& r : rows)
        {
            SCOPED_TRACE(r.button);
            m->on_button(r.button);
            const int expect_page = r.page == 7 && !factory ? 0 : r.page;
            EXPECT_EQ(w.bench->current_page, expect_page);
            // Pictures: input 2, PEQ in 0, compressor out 2, limiter in 0, output 0, system 2;
            // the shown page's button one higher.
            const int base[][3] = {{1016, 2, 4}, {1017, 0, 2}, {1018, 2, 1}, {1019, 0, 5}, {1020, 0, 6}, {1021, 2, 0}};
            // Each row is button, resting picture, page. With page 4 shown, 1016 has picture 2 + 1
            // = 3 and 1018 keeps 2; with page 1 shown, 1018 has 3 and 1016 is back at 2. With page
            // 7 shown, none of the six is raised.
            for (const auto& b : base)
                EXPECT_EQ(button_state(m, b[0]), b[1] + (b[2] == expect_page ? 1 : 0)) << "button " << b[0];
        }
        for (int id : {1039, 1040, 1041})
            EXPECT_EQ(m->find_control(id)->visible, factory) << id;
        // The last row pressed was 1039, so page 7 is current here and its button shows the raised
        // picture.
        if (factory)
        {
            EXPECT_EQ(button_state(m, 1039), 3);
        }
        // Looking through the pages must not log any change, in either mode.
        EXPECT_TRUE(tcChangeLog::take().empty());
    }
}

TEST(MainPage, GraphSourceAndChannelGoToTheStreamGlobal)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    // The stream value combines two choices as source * 2 + channel: button 1023 is source 0,
    // button 1024 is source 1, and box 1022 adds the channel. Here that is 1 * 2 + 0 = 2.
    m->on_button(1024);
    EXPECT_EQ(w.globals->get_int(GLOBAL_ID_MAP_STREAM), 2u);
    EXPECT_EQ(button_state(m, 1024), 1);
    EXPECT_EQ(button_state(m, 1023), 0);
    // Source 1 with channel 1 gives 1 * 2 + 1 = 3; the source chosen before must be kept.
    m->on_checkbox(1022, 1);
    EXPECT_EQ(w.globals->get_int(GLOBAL_ID_MAP_STREAM), 3u);
    EXPECT_EQ(graph(m)->channel, 1);
    // Changing the source must keep the channel in turn: 0 * 2 + 1 = 1.
    m->on_button(1023);
    EXPECT_EQ(w.globals->get_int(GLOBAL_ID_MAP_STREAM), 1u);
    EXPECT_EQ(button_state(m, 1023), 1);

    // From the processor.
    for (u32 stream : {2u, 0u})
    {
        // Both values have channel 0 while the page still stands at channel 1 on the first pass,
        // so the box and graph_lr have to follow the global to pass.
        w.globals->set_int(GLOBAL_ID_MAP_STREAM, stream, CHANGE_SRC_DEVICE);
        tcChangeLog::take();
        w.bench->broadcast_global_changed(GLOBAL_ID_MAP_STREAM);
        EXPECT_EQ(m->graph_lr, 0u);
        EXPECT_FALSE(checked(m, 1022));
        EXPECT_EQ(button_state(m, 1024), stream == 2 ? 1 : 0);
        EXPECT_EQ(button_state(m, 1023), stream == 2 ? 0 : 1);
        // A value that came from the processor must not be sent back to it.
        EXPECT_TRUE(tcChangeLog::take().empty());
    }
}

TEST(MainPage, ButtonsAndStatusDisplayEmitTheirSignals)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    // Pairs each button with the signal it must emit. The signals in the table take no arguments,
    // so one member pointer type fits them all.
    const struct
    {
        int id;
        void (tcControlGroup::*signal)();
    } rows[] = {
        {1002, &tcControlGroup::sig_about},      {1003, &tcControlGroup::sig_minimize},
        {1004, &tcControlGroup::sig_exit_app},   {1025, &tcControlGroup::sig_pset_save},
        {1026, &tcControlGroup::sig_pset_take},  {1027, &tcControlGroup::sig_pset_dlg},
        {1028, &tcControlGroup::sig_device_dlg},
    };
    for (const auto& r : rows)
    {
        // The spy must be connected before the press, as it counts only what is emitted during its
        // life.
        QSignalSpy spy(m, r.signal);
        m->on_button(r.id);
        EXPECT_EQ(spy.count(), 1) << r.id;
    }
    // Created after the loop, so the press of 1028 is not counted. Of the two displays clicked,
    // 1006 emits and 1005 must not, which leaves a count of one.
    QSignalSpy device(m, &tcControlGroup::sig_device_dlg);
    m->on_display_click(1006);
    m->on_display_click(1005);
    EXPECT_EQ(device.count(), 1);

    // The on-line switch only asks; the window then shows the state, which is kept.
    QSignalSpy online(m, &tcControlGroup::sig_online);
    m->on_checkbox(1029, 1);
    EXPECT_EQ(online.count(), 1);
    // Still the -1 passed as the default: the click alone stores nothing.
    EXPECT_EQ(w.ini->get_int("OPTIONS", "ONLINE", -1), -1);
    // This is the call that reports the real state back. It sets the box and stores the state,
    // again without a logged change.
    m->set_switch_value(1029, 1);
    EXPECT_TRUE(checked(m, 1029));
    EXPECT_EQ(w.ini->get_int("OPTIONS", "ONLINE", -1), 1);
    EXPECT_TRUE(tcChangeLog::take().empty());
}

TEST(MainPage, QuickSaveButtonsFollowTheCurrentSide)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    QColor* in_use = w.bench->get_color("QSaveColor1");
    QColor* other = w.bench->get_color("QSaveColor2");
    ASSERT_TRUE(in_use && other);
    // Checks all signs of the side in use together: the store's own index (0 for A, 1 for B), the
    // two button pictures, their text colours and the copy button. That button's caption names the
    // side to be overwritten first, so "B = A" belongs to side A.
    auto expect_side = [&](int side)
    {
        EXPECT_EQ(w.qsave->current, side);
        EXPECT_EQ(button_state(m, 1030), side == 0 ? 1 : 0);
        EXPECT_EQ(button_state(m, 1031), side == 1 ? 1 : 0);
        EXPECT_EQ(widget<tcGuiObject>(m, 1030)->text_color, side == 0 ? *in_use : *other);
        EXPECT_EQ(widget<tcGuiObject>(m, 1031)->text_color, side == 1 ? *in_use : *other);
        EXPECT_STREQ(widget<tcGuiObject>(m, 1032)->text.buf, side == 0 ? "B = A" : "A = B");
    };
    expect_side(0);

    // Side B holds its own value; taking B recalls it into the live preset.
    w.settings()->set_raw(VALUE_ID_COMP_DRV, 1, CHANGE_SRC_EDIT);
    m->on_button(1032); // both sides hold 1
    w.qsave->b->set_raw(VALUE_ID_COMP_DRV, 2, 0);
    // Now A holds 1, B holds 2 and the live preset 0. The three values differ, so the checks below
    // can tell where each result came from.
    w.settings()->set_raw(VALUE_ID_COMP_DRV, 0, CHANGE_SRC_EDIT);
    m->on_button(1031);
    expect_side(1);
    EXPECT_EQ(w.settings()->get_raw(VALUE_ID_COMP_DRV), 2u);
    // The live 0 has to be stored in A before B's 2 is recalled; in the opposite order A would end
    // up with 2.
    EXPECT_EQ(w.qsave->a->get_raw(VALUE_ID_COMP_DRV), 0u) << "the side left keeps the live values";
    m->on_button(1031); // already current: nothing moves
    EXPECT_EQ(w.settings()->get_raw(VALUE_ID_COMP_DRV), 2u);
    expect_side(1);
    m->on_button(1030);
    expect_side(0);
    // Going back to A brings up the 0 it was given when it was left.
    EXPECT_EQ(w.settings()->get_raw(VALUE_ID_COMP_DRV), 0u);
}

TEST(MainPage, Bs412SwapsTheGrCaptionsAndShowsItsMeter)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    // Reads the three captions in view, 1043 to 1045. The skin holds their wordings as labels of
    // their own: 1046 to 1048 for BS412 off, 1049 to 1051 for on.
    auto captions = [&]
    {
        return QStringList({m->get_label_text(1043).to_qstring(), m->get_label_text(1044).to_qstring(),
                            m->get_label_text(1045).to_qstring()});
    };
    const QStringList off = {m->get_label_text(1046).to_qstring(), m->get_label_text(1047).to_qstring(),
                             m->get_label_text(1048).to_qstring()};
    const QStringList on = {m->get_label_text(1049).to_qstring(), m->get_label_text(1050).to_qstring(),
                            m->get_label_text(1051).to_qstring()};
    // With equal wordings the caption checks below would pass whether or not anything was swapped.
    ASSERT_NE(off, on);
    EXPECT_EQ(captions(), off);
    EXPECT_FALSE(m->find_control(1013)->visible);

    // From the processor, and through the output page's switch.
    w.settings()->set_bool(VALUE_ID_FM_BS412_I, true, CHANGE_SRC_DEVICE);
    w.bench->broadcast_setting_changed(VALUE_ID_FM_BS412_I, 0);
    EXPECT_EQ(captions(), on);
    EXPECT_TRUE(m->find_control(1013)->visible);
    // The setting is cleared before the switch is reported, so the store and the switch value
    // agree when the page updates.
    w.settings()->set_bool(VALUE_ID_FM_BS412_I, false, 0);
    m->set_switch_value(11530, 0);
    EXPECT_EQ(captions(), off);
    EXPECT_FALSE(m->find_control(1013)->visible);
}

TEST(MainPage, MetersShowTheirBytesOfTheBlockAndClear)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    tsMeterMsg block = meter_block();
    // Starts at 18 to keep the header bytes from meter_block(). The factor 7 is odd, so within any
    // 256 neighbouring offsets no value repeats and a meter reading a nearby wrong byte is caught.
    // Offset 44, for example, holds 311 - 256 = 55.
    for (int i = 18; i < METER_MSG_LEN; i++)
        put(block, i, (u8)(i * 7 + 3));
    // The order is both levels, then both peaks.
    auto levels = [&](int id)
    {
        auto* meter = widget<tcGuiMeter>(m, id);
        return std::vector<int>{meter->level[0], meter->level[1], meter->peak[0], meter->peak[1]};
    };
    auto b = [&](int ofs) { return (int)(u8)(ofs * 7 + 3); };
    // The mode with BS412 on must come last: it is what feeds meter 1013, whose clearing is
    // checked after the loop.
    for (bool bs412 : {false, true})
    {
        SCOPED_TRACE(bs412);
        w.settings()->set_bool(VALUE_ID_FM_BS412_I, bs412, CHANGE_SRC_DEVICE);
        w.bench->broadcast_setting_changed(VALUE_ID_FM_BS412_I, 0);
        w.bench->update_meters(&block);
        EXPECT_EQ(levels(1010), (std::vector<int>{b(44), b(45), b(46), b(47)}));
        EXPECT_EQ(levels(1011), (std::vector<int>{b(111), b(112), b(113), b(114)}));
        EXPECT_EQ(levels(1014), (std::vector<int>{b(54), b(55), b(56), b(57)}));
        EXPECT_EQ(levels(1015), (std::vector<int>{b(107), b(108), b(109), b(110)}));
        if (bs412)
        {
            // In this mode 1012 takes one byte, at offset 105, and its second bar is parked at
            // 255. The other two values are peaks, which stay 0.
            EXPECT_EQ(levels(1012), (std::vector<int>{b(105), 255, 0, 0}));
            EXPECT_EQ(levels(1013), (std::vector<int>{b(106), 0, 0, 0}));
        }
        else
            EXPECT_EQ(levels(1012), (std::vector<int>{b(73), b(75), 0, 0}));
        // The 500 trace bytes follow the last meter byte, at 114, and are copied unchanged in both
        // modes.
        EXPECT_EQ(0, std::memcmp(graph(m)->trace, reinterpret_cast<const u8*>(&block) + 115, 500));
    }
    w.bench->set_connection_state(4);
    for (int id : {1010, 1011, 1014, 1015})
        EXPECT_EQ(levels(id), (std::vector<int>{0, 0, 0, 0})) << id;
    // These two meters rest at 255 instead of 0, unlike the four level meters above.
    EXPECT_EQ(levels(1012), (std::vector<int>{255, 255, 0, 0}));
    EXPECT_EQ(levels(1013), (std::vector<int>{255, 255, 0, 0}));
}

// A meter block repaints the plot alone, and what that repaint paints over the previous frame
// is what a whole paint of the new state gives (nothing below the plot is needed).
TEST(MainPage, MeterBlockRepaintsThePlotAsAWholePaintWould)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    m->on_checkbox(1033, 1); // the spectrum, so that the trace shows
    tsMeterMsg block = meter_block();
    // Feeds a square wave that changes between 60 and 210 every period bytes. The calls with 25
    // and 40 give clearly different traces from the same block, whose other bytes stay 0.
    auto trace = [&](int period)
    {
        for (int i = 0; i < 500; i++)
            put(block, 115 + i, (u8)(60 + 150 * ((i / period) % 2)));
        w.bench->update_meters(&block);
    };
    trace(25);
    const QImage before = w.render();

    // The region the block invalidates, as the window is asked to repaint it.
    QRegion repainted;
    class tcPaintRegion : public QObject
    {
    public:
        QRegion* region;
        explicit tcPaintRegion(QRegion* r) : region(r) {}
        // Collects the region of every paint event and returns false, so the widget still handles
        // the event as usual.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) *region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } filter(&repainted);
    w.host.widget.show();
    // Lets the first paint of the newly shown window pass before the filter is installed; it would
    // otherwise count the whole window as repainted.
    QCoreApplication::processEvents();
    w.host.widget.installEventFilter(&filter);
    trace(40);
    // Paint events are delivered by the event loop, so it has to run while the filter is still
    // installed.
    QCoreApplication::processEvents();
    w.host.widget.removeEventFilter(&filter);
    // An empty region would pass the next check without showing anything.
    ASSERT_FALSE(repainted.isEmpty());
    // Cuts the repainted region down to the graph's own rectangle, then requires that nothing of
    // it lies outside border_rect. Repaints elsewhere in the window do not count here.
    const tcGuiKpGraph* g = graph(m);
    EXPECT_TRUE((repainted & QRect(g->x, g->y, g->w, g->h)).subtracted(g->border_rect).isEmpty())
        << "the gutters and their labels are not repainted";

    QImage partial = before;
    {
        QPainter p(&partial);
        for (const QRect& r : repainted)
        {
            // Magenta goes under each rectangle first, so a pixel the paint relies on but does not
            // draw differs from the whole render instead of showing the old frame.
            p.fillRect(r, Qt::magenta);
            QRect area = r;
            // Holds the paint to the rectangle, as a window repaint would, so drawing outside it
            // cannot hide a region that is too small.
            p.setClipRect(r);
            w.bench->paint(&p, area);
        }
    }
    const QImage whole = w.render();
    // If the two frames were alike, the comparison below would hold even with nothing repainted.
    ASSERT_NE(whole, before) << "the trace changed";
    EXPECT_EQ(partial, whole);
}

TEST(MainPage, InputRangeSwitchesBothInputMetersAndIsKept)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    EXPECT_EQ(widget<tcGuiMeter>(m, 1010)->style, (int)tcGuiMeter::STYLE_VUFS30);
    // One box drives both input meters, and its state has to come back on the rebuilt page.
    m->on_checkbox(1009, 1);
    for (int id : {1010, 1011})
        EXPECT_EQ(widget<tcGuiMeter>(m, id)->style, (int)tcGuiMeter::STYLE_VUFS60);
    m = w.build();
    EXPECT_TRUE(checked(m, 1009));
    EXPECT_EQ(widget<tcGuiMeter>(m, 1011)->style, (int)tcGuiMeter::STYLE_VUFS60);
}

TEST(MainPage, LockedGraphTakesNoInput)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    m->disable_controls(true);
    EXPECT_EQ(graph(m)->disable_state, 2);
    // The lock was set through the page but is released through the bench, which must reach the
    // graph as well.
    w.bench->enable_controls();
    EXPECT_EQ(graph(m)->disable_state, 0);
}

// The screenshot goes to pages/main_page_s1.png in the build folder.
TEST(MainPage, ScreenshotAtScale1)
{
    tcDefaultSkinWorld w;
    tcControlGroupMain* m = w.build();
    w.globals->set_float(GLOBAL_ID_HDPN_LEVEL, 6.0f, CHANGE_SRC_DEVICE);
    w.bench->broadcast_global_changed(GLOBAL_ID_HDPN_LEVEL);
    m->set_display_text(1005, "Online");
    m->set_display_text(1006, "KX48 studio");
    m->set_display_text(1007, "Talk AM");
    m->on_checkbox(1033, 1); // the spectrum, so that the trace shows
    tsMeterMsg block = meter_block();
    for (int i = 0; i < 500; i++)
        put(block, 115 + i, (u8)(128 + 100 * ((i / 25) % 2)));
    // The level bytes of meters 1010, 1014, 1015 and 1011, in pairs; their peak bytes stay 0.
    for (int ofs : {44, 45, 54, 55, 107, 108, 111, 112})
        put(block, ofs, 200);
    w.bench->update_meters(&block);

    const QImage image = w.render();
    // QImage::save does not create a missing folder.
    QDir(KX_BINARY_DIR).mkpath("pages");
    ASSERT_TRUE(image.save(QString(KX_BINARY_DIR) + "/pages/main_page_s1.png"));

    // The background shows where no control is, and nothing is left unpainted.
    const QImage bg(QString(KX_BINARY_DIR) + "/skins/default/bkgrnd.png");
    ASSERT_FALSE(bg.isNull());
    EXPECT_EQ(image.pixel(2, 2), bg.pixel(2, 2));
    EXPECT_EQ(image.size(), bg.size());
    // render() fills the image with magenta before painting, so that colour surviving at a sampled
    // point means nothing was drawn there. Every seventh pixel each way keeps the check quick.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_NE(image.pixel(x, y), QColor(Qt::magenta).rgb()) << x << "," << y;

    // The quick-save side in use is lettered in its colour, the other side not.
    auto count = [&](int id, QRgb colour)
    {
        const tcGuiObject* o = m->find_control(id);
        int n = 0;
        for (int y = o->y; y < o->y + o->h; y++)
            for (int x = o->x; x < o->x + o->w; x++)
                n += image.pixel(x, y) == colour;
        return n;
    };
    const QRgb amber = w.bench->get_color("QSaveColor1")->rgb();
    EXPECT_GT(count(1030, amber), 0);
    EXPECT_EQ(count(1031, amber), 0);
    // The trace of the block is drawn in the graph's audio colour.
    EXPECT_GT(count(1008, graph(m)->audio_color.rgb()), 500);
    EXPECT_STREQ(widget<tcGuiObject>(m, 1032)->text.buf, "B = A");
    // The 6 dB set at the top, plus 18, is position 24.
    EXPECT_EQ(widget<tcGuiKnob>(m, 1037)->value, 24);
}
