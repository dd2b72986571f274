// A skin that uses every element of the skin file loads without errors, makes each object of
// its class, and paints on a host widget at scale 1 and 2.
#include "meter_graph_fixture.h"

#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_meter.h"
#include "skin/tc_hb_gui_widget.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace
{
// Passes each invalidated area on to the host widget as a repaint request, then lets the recording
// base class handle the same call, so its return value is still the one the bench gets.
class tcHostedBench : public tcRecordingBench
{
public:
    // Stays null until a test attaches a widget. The first test builds its bench before any widget
    // exists, so an invalidation during the build must find null here and skip the update.
    QWidget* host = nullptr;
    using tcRecordingBench::tcRecordingBench;
    int invalidate(QRect& area, const QRect* black_out) override
    {
        // The area arrives in skin coordinates while QWidget::update takes widget ones. Without
        // the conversion the two would agree only at scale 1.
        if (host) host->update(skin_to_widget(area));
        return tcRecordingBench::invalidate(area, black_out);
    }
};

// The meter names BAR and OVR before their image elements appear, so references have to resolve
// regardless of order. The label takes its x from the offset COL. The second test rewrites the
// quoted numbers of this same text, so an edit here changes both tests.
const char* const k_whole_skin = R"(
<color id="FG" rgb="E0E0E0"/>
<gradient id="SHADE" stops="0.0,202020;1.0,404040"/>
<offset id="COL" value="10"/>
<region id="AREA" x="0" y="0" w="640" h="560"/>
<font id="SMALL" face="Lato" size="12" bold="1" space="12"/>
<image id="STRIP" file="strip.png" sections="6"/>
<image id="BG" file="bg.png"><position x="0" y="0"/></image>
<container id="page">
  <frame id="panel" color="FG" fill="1" radius="3" border="1" vgrad="SHADE"><position x="0" y="0" w="640" h="560"/></frame>
  <label id="title"><position x="COL" y="4" w="200" h="16"/><text value="Whole skin" color="FG" font="SMALL" align="tl"/></label>
  <button id="btn"><position x="10" y="30" w="40" h="20"/><text value="Go"/><bitmap state="0" image="STRIP"/><focus color="FG"/><mode autorepeat="1"/></button>
  <navbutton id="nbtn"><position x="60" y="30" w="40" h="20"/><bitmap image="STRIP"/></navbutton>
  <combo id="cmb" type="0"><position x="110" y="30" w="60" h="20"/><color fg="FG" bg="000000"/><drop rows="4" font="SMALL"/><mode reverse="0"/></combo>
  <listbox id="lst"><position x="180" y="30" w="60" h="60"/><item font="SMALL"/><mode sclickable="1"/></listbox>
  <lamp id="lmp"><position x="250" y="30" w="20" h="20"/><bitmap image="STRIP"/></lamp>
  <checkbox id="chk"><position x="280" y="30" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
  <display id="dsp"><position x="310" y="30" w="80" h="20"/><text font="SMALL" maxchars="12"/><color fg="FG" bg="TRANSPARENT"/><mode marquee="1"/></display>
  <knob id="knb"><position x="10" y="60" w="30" h="30"/><bitmap kimage="STRIP" limage="STRIP"/></knob>
  <knombo id="kmb"><position x="50" y="60" w="30" h="30"/><bitmap kimage="STRIP"/></knombo>
  <navknob id="nknb"><position x="90" y="60" w="30" h="30"/><bitmap kimage="STRIP"/></navknob>
  <navknombo id="nkmb"><position x="130" y="60" w="30" h="30"/><bitmap kimage="STRIP"/></navknombo>
  <slider id="sld" direction="vert"><position x="250" y="60" w="20" h="80"/><bitmap rail="STRIP" thumb="STRIP"/></slider>
  <radiogroup id="rad"><position x="280" y="60" w="80" h="40"/><bitmap item="STRIP"/>
    <item id="rad_a" x="0" y="0" value="A"/><item id="rad_b" x="40" y="0" value="B"/>
  </radiogroup>
  <meter id="mtr"><position x="400" y="30"/><bitmap bar="BAR" ovr="OVR"/><type style="VUFS30" clip="1" channels="2"/>
    <barpos ch="1" x="12" y="0" ovrx="12" ovry="204"/><text x="-8" y="0" color="FG"/><focus color="FG"/></meter>
  <kp_graph id="graph" radius="4"><position x="10" y="300"/><color audio="00FF00" plot_bg="000000"/></kp_graph>
  <dyngraph id="dyn"><position x="440" y="300"/><color curve_1="FF0000"/></dyngraph>
</container>
<image id="BAR" file="bar.png" sections="6"/>
<image id="OVR" file="ovr.png" sections="6"/>
<setting id="S1" str="Gain" min="0" max="10" default="5" step="1" fmt="%d" type="int"/>
<control_knob id="page::knb" setting="S1" page="FLOW_MAIN" units="dB"/>
<control_cbox id="page::chk" setting="S1" page="FLOW_MAIN"/>
<control_combo id="page::cmb" setting="S1" page="FLOW_MAIN"/>
<tablist id="tabs"><object ref="page::knb"/><object ref="page::kmb"/></tablist>
)";

TEST(WholeSkin, EveryElementLoadsAndPaints)
{
    tcSkinFolder skin;
    // The section count of 6 has to agree with the sections="6" attributes of STRIP, BAR and OVR
    // in the skin text.
    skin.write_strip("strip.png", 20, 20, 6, false);
    skin.write_strip("bar.png", 8, 200, 6, false);
    skin.write_strip("ovr.png", 8, 4, 6, false);
    skin.write_strip("bg.png", 640, 560, 1, false);
    skin.write_skin(k_whole_skin);
    // Held by a unique_ptr because a failing ASSERT returns from the test at once, and until the
    // host takes the bench nothing else would delete it.
    std::unique_ptr<tcHostedBench> owned(new tcHostedBench(skin.folder()));
    tcHostedBench* bench = owned.get();
    ASSERT_EQ(0, bench->build());
    EXPECT_TRUE(bench->messages.filter("ERROR: ").isEmpty()) << bench->messages.join("|").toStdString();

    // Objects inside the container are looked up as "page::" plus their id, but the radio item is
    // found by its bare id, as is the image outside the container.
    const struct
    {
        const char* name;
        int type_code;
    } k_objects[] = {
        {"STRIP", GUI_TYPE_IMAGE},          {"page::panel", GUI_TYPE_FRAME},
        {"page::title", GUI_TYPE_LABEL},    {"page::btn", GUI_TYPE_BUTTON},
        {"page::nbtn", GUI_TYPE_NAVBUTTON}, {"page::cmb", GUI_TYPE_COMBO},
        {"page::lst", GUI_TYPE_LISTBOX},    {"page::lmp", GUI_TYPE_LAMP},
        {"page::chk", GUI_TYPE_CHECKBOX},   {"page::dsp", GUI_TYPE_DISPLAY},
        {"page::knb", GUI_TYPE_KNOB},       {"page::kmb", GUI_TYPE_KNOMBO},
        {"page::nknb", GUI_TYPE_NAVKNOB},   {"page::nkmb", GUI_TYPE_NAVKNOMBO},
        {"page::sld", GUI_TYPE_SLIDER},     {"page::rad", GUI_TYPE_RADIOGROUP},
        {"rad_a", GUI_TYPE_RADIOITEM},      {"page::mtr", GUI_TYPE_METER},
        {"page::graph", GUI_TYPE_KPGRAPH},  {"page::dyn", GUI_TYPE_DYNGRAPH},
    };
    for (const auto& o : k_objects)
    {
        tcGuiObject* obj = bench->find_object(o.name);
        // Has to be an ASSERT: the next lines dereference the pointer, and later code uses the
        // meter and graph lookups without another null test.
        ASSERT_TRUE(obj) << o.name;
        EXPECT_EQ(o.type_code, obj->type_code) << o.name;
        EXPECT_TRUE(obj->created) << o.name;
    }
    EXPECT_TRUE(bench->get_color("FG"));
    EXPECT_TRUE(bench->find_container("page"));
    EXPECT_TRUE(bench->find_tab_list("tabs"));
    EXPECT_EQ(1, bench->get_control_knobs().size());
    EXPECT_EQ(1, bench->get_control_cboxes().size());
    EXPECT_EQ(1, bench->get_control_combos().size());
    tcGuiMeter* meter = static_cast<tcGuiMeter*>(bench->find_object("page::mtr"));
    // The skin gives ch="1" x="12", and the value lands at index 1. Channel numbers thus count
    // from 0, and with channels="2" this is the second bar.
    EXPECT_EQ(12, meter->bar_x[1]);
    EXPECT_TRUE(meter->scale_placed);

    tcHBGuiWidget host;
    bench->host = &host;
    // The test gives up ownership here, but the raw pointer stays in use below, so the host must
    // outlive those uses.
    host.set_bench(owned.release());
    // Images get the host pointer too but are not shown. The pointer is set before show(), so that
    // an object being shown already has its widget.
    for (tsGuiObjectNode* n = bench->object_list->head; n; n = n->next)
    {
        n->object->host_widget = &host;
        if (n->object->type_code != GUI_TYPE_IMAGE) n->object->show(true);
    }
    tcGuiKpGraph* graph = static_cast<tcGuiKpGraph*>(bench->find_object("page::graph"));
    graph->set_display(tcGuiKpGraph::DISPLAY_SPECTRUM | tcGuiKpGraph::DISPLAY_GAIN_RED);
    unsigned char trace[tcGuiKpGraph::TRACE_POINTS];
    // The sum runs from 100 to 298 and the cast wraps it at 256: i = 77 gives 254, i = 78 gives 0
    // and i = 99 gives 42. Where the trace is long enough, it holds both high and low values with
    // a sharp drop.
    for (int i = 0; i < tcGuiKpGraph::TRACE_POINTS; i++)
        trace[i] = static_cast<unsigned char>(100 + (i % 100) * 2);
    graph->set_trace(trace);
    // One entry per channel, matching channels="2" in the skin. The pixel checks below look at
    // channel 0 alone, so its entries are the ones they depend on.
    const unsigned char lv[2] = {220, 180}, pk[2] = {240, 255}, cl[2] = {1, 0};
    meter->set_levels(lv, pk, cl);

    // Both passes use the same bench, so the second also shows that an already painted skin can be
    // rescaled.
    for (float scale : {1.0f, 2.0f})
    {
        bench->set_scale(scale, scale);
        host.resize(static_cast<int>(640 * scale), static_cast<int>(560 * scale));
        // grab() renders the widget synchronously, so no event loop has to run before the pixels
        // are read.
        QImage shot = host.grab().toImage();
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // The search below addresses pixels by widget coordinates, which holds only if the picture
        // is exactly as wide as the widget: 640, then 1280.
        ASSERT_EQ(static_cast<int>(640 * scale), shot.width());
        // The trace, the meter's lit bar and the graph's gutter all show.
        auto find = [&](QRgb colour, const QRect& skin_area)
        {
            QRect r = bench->skin_to_widget(skin_area);
            // The bounds are inclusive because QRect::right() and bottom() name the last pixel
            // inside the rectangle.
            for (int y = r.top(); y <= r.bottom(); y++)
                for (int x = r.left(); x <= r.right(); x++)
                    if (shot.pixel(x, y) == colour) return true;
            return false;
        };
        // Pure green is the audio="00FF00" colour that the skin gives the graph.
        EXPECT_TRUE(find(qRgb(0, 255, 0), graph->plot_rect)) << "trace";
        EXPECT_TRUE(find(section_color(0).rgb(), meter->bar_rect(0))) << "lit bar";
        EXPECT_TRUE(find(section_color(0).rgb(), meter->over_rect(0))) << "clipped over indicator";
    }
    host.close();
}
} // namespace

// The whole skin with every number replaced by a hostile one, over normal and one-pixel
// pictures: it loads, paints at two scales and takes input everywhere without a fault (the
// sanitizers of the test build turn any overflow or bad access into a failure).
TEST(WholeSkin, HostileNumbersAndTinyPicturesLoadPaintAndTakeInput)
{
    // The cases cover zero, negative values and 2 to the 24th in both signs, and 999999999999 does
    // not fit a 32-bit int.
    const struct
    {
        const char* number;
        bool tiny; // one-pixel strips of one section
    } k_cases[] = {
        {"0", false},   {"-1", false}, {"-16777216", false}, {"16777216", false}, {"999999999999", false},
        {"255", false}, {"0", true},   {"-1", true},         {"16777216", true},  {"7", true},
    };
    for (const auto& c : k_cases)
    {
        SCOPED_TRACE(testing::Message() << c.number << (c.tiny ? " tiny" : ""));
        QString text = QString::fromUtf8(k_whole_skin);
        // Matches only values made wholly of digits and dots after an optional minus. x="10"
        // becomes x="-1" and even bg="000000" changes, while rgb="E0E0E0", the stops list and
        // x="COL" stay.
        text.replace(QRegularExpression("=\"-?[0-9][0-9.]*\""), QString("=\"%1\"").arg(c.number));
        tcSkinFolder skin;
        skin.write_strip("strip.png", c.tiny ? 1 : 20, c.tiny ? 1 : 20, c.tiny ? 1 : 6, c.tiny);
        skin.write_strip("bar.png", c.tiny ? 1 : 8, c.tiny ? 1 : 200, c.tiny ? 1 : 6, false);
        skin.write_strip("ovr.png", c.tiny ? 1 : 8, c.tiny ? 1 : 4, c.tiny ? 1 : 6, false);
        skin.write_strip("bg.png", 640, 560, 1, false);
        skin.write_skin(text.toUtf8());
        tcHostedBench* bench = new tcHostedBench(skin.folder());
        tcHBGuiWidget host;
        bench->host = &host;
        // Unlike in the first test, the host gets the bench before the build, so invalidations
        // during loading already reach a widget.
        host.set_bench(bench);
        // Only the result of the build is checked. Error messages are not, since hostile values
        // may well be reported.
        ASSERT_EQ(0, bench->build());
        for (tsGuiObjectNode* n = bench->object_list->head; n; n = n->next)
        {
            n->object->host_widget = &host;
            if (n->object->type_code != GUI_TYPE_IMAGE) n->object->show(true);
        }
        // A missing graph or meter is tolerated here: the step is skipped instead of failing the
        // test.
        if (tcGuiObject* o = bench->find_object("page::graph"))
        {
            tcGuiKpGraph* graph = static_cast<tcGuiKpGraph*>(o);
            graph->set_display(tcGuiKpGraph::DISPLAY_SPECTRUM | tcGuiKpGraph::DISPLAY_GAIN_RED);
            unsigned char trace[tcGuiKpGraph::TRACE_POINTS];
            for (int i = 0; i < tcGuiKpGraph::TRACE_POINTS; i++)
                trace[i] = static_cast<unsigned char>(i);
            graph->set_trace(trace);
        }
        if (tcGuiObject* o = bench->find_object("page::mtr"))
        {
            // Two entries are passed whatever count the skin now gives for channels, for instance
            // 255, so a read past them would show up in the sanitizers.
            const unsigned char lv[2] = {220, 0}, pk[2] = {240, 0}, cl[2] = {1, 0};
            static_cast<tcGuiMeter*>(o)->set_levels(lv, pk, cl);
        }
        // The size stays the same at both scales, which is why the grabs below expect 640 and 560
        // even at 1.5.
        host.resize(640, 560);
        for (float scale : {1.0f, 1.5f})
        {
            bench->set_scale(scale, scale);
            EXPECT_EQ(640, host.grab().width());
            // Steps of 13 and 17 are both under 20, so a 20 by 20 area within the grid contains at
            // least one point. That makes 50 by 33 positions per scale.
            for (int y = 0; y < 560; y += 17)
                for (int x = 0; x < 640; x += 13)
                {
                    bench->mouse_press(x, y);
                    // The drag leaves the window at the edges: from (0, 0) it goes to (5, -7).
                    // Escape then arrives while the button is still down.
                    bench->mouse_move(x + 5, y - 7, 1);
                    bench->mouse_wheel(x, y, 3, 1);
                    bench->key_press(SKIN_KEY_ESCAPE);
                    bench->mouse_release(x + 5, y - 7);
                    bench->mouse_rpress(x, y);
                    bench->mouse_rrelease(x, y);
                }
            // Lets time-driven work started by the input run, so that the last grab paints the
            // state it leaves behind.
            for (int i = 0; i < 50; i++)
                bench->tick();
            EXPECT_EQ(560, host.grab().height());
        }
    }
}
