// The application bench over a small page skin: pages, tables, skin-declared controls, the
// background check, the stored page, painting at fractional scales and the window set-up.
#include "pages_fixture.h"

#include "params/settings_table.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_kp_graph.h"

#include <QPaintEvent>
#include <QTest>
#include <cmath>

namespace
{
// Returns the names in the order the bench holds its groups, so a comparison checks the page order
// as well as the set of pages.
QStringList group_names(const tcKPBench& b)
{
    QStringList names;
    for (tcControlGroup* g : b.groups)
        names << g->name.to_qstring();
    return names;
}

TEST(AppBench, BuildsTheTenPagesAndBindsTheirTables)
{
    tcPagesWorld world;
    auto bench = world.make_bench();
    ASSERT_EQ(0, bench->build()) << bench->messages.join('|').toStdString();
    // Build may return 0 and still have reported errors, so the messages are checked separately
    // from the result.
    EXPECT_TRUE(bench->messages.filter("ERROR").isEmpty()) << bench->messages.join('|').toStdString();

    EXPECT_EQ(QStringList({"FLOW_MAIN", "FLOW_INP", "FLOW_PEQ", "FLOW_COMP", "FLOW_SYS", "FLOW_LIM",
                           "FLOW_OUT", "FLOW_TEST", "FLOW_TEST_B", "FLOW_TEST_C"}),
              group_names(*bench));
    EXPECT_EQ(k_skin_w, bench->bench_width);
    EXPECT_EQ(k_skin_h, bench->bench_height);
    // Each object in the skin's list must carry the host's widget, including those that no table
    // row names.
    for (tsGuiObjectNode* n = bench->object_list->head; n; n = n->next)
        ASSERT_EQ(&world.host.widget, n->object->host_widget) << n->object->name.buf;

    // A table row names an object: it gets the page and the row's id.
    tcGuiObject* about = bench->find_object("SYS_ABOUT");
    EXPECT_EQ(bench->page_main, about->cb_context);
    EXPECT_EQ(1002, about->control_id);
    EXPECT_EQ(about, bench->page_main->find_control(1002, GUI_TYPE_BUTTON));
    EXPECT_EQ(bench->find_object("MAIN_GRAPH"), bench->main_graph());

    // A row naming a container: its members under id 0, the container under the row's id.
    tcControlGroup* main = bench->page_main;
    // The row's id is not found by the control lookup, because a container is no single control.
    // It is kept in container_list instead, and the members' id 0 keeps them from claiming the
    // row's id.
    EXPECT_EQ(nullptr, main->find_control(1001));
    ASSERT_EQ(1, main->container_list.size());
    EXPECT_EQ(1001, main->container_list[0].ctrl_id);
    EXPECT_EQ(0, bench->find_object("MAIN_FREE_DRAW::deco")->control_id);
    EXPECT_EQ(main, bench->find_object("MAIN_FREE_DRAW::deco")->cb_context);

    // Static rows are kept whether or not the skin has their objects.
    tcControlGroup* comp = bench->page_compressor;
    // The contains check comes first because operator[] on a Qt map inserts a null entry for a
    // missing key. Reading through that null would crash, and the extra entry would distort the
    // size check below.
    ASSERT_TRUE(comp->switch_map.contains(3002));
    EXPECT_EQ(VALUE_ID_AGC_IN, comp->switch_map[3002]->setting_id);
    // A static row may exist without a setting behind it, which shows as id 0.
    EXPECT_EQ(0, comp->switch_map[3018]->setting_id);
    ASSERT_TRUE(comp->knob_map.contains(3004));
    EXPECT_EQ(3005, comp->knob_map[3004]->display_ctrl_id);
    EXPECT_EQ(VALUE_ID_COMP_DRV, comp->knob_map[3004]->param_id);
    ASSERT_TRUE(comp->combo_map.contains(3014));
    EXPECT_EQ(COMBO_MODE_USER, comp->combo_map[3014]->mode);
    EXPECT_STREQ("dB", comp->combo_map[3014]->units);
    // Static rows may leave units null. Combos declared in the skin differ: without units they get
    // an empty string.
    EXPECT_EQ(nullptr, comp->combo_map[3021]->units);
    EXPECT_EQ(19 + 5, comp->combo_map.size()); // with the five declared combos
    // Globals bind through the same rows.
    EXPECT_EQ(GLOBAL_ID_INPUT_FOVER, bench->page_input->switch_map[2029]->global_id);
    // A knob binding has one param_id for both kinds of parameter: here it holds a global's id,
    // while for 3004 it holds a setting's. Switch bindings keep setting_id and global_id apart.
    EXPECT_EQ(GLOBAL_ID_TEST_FREQ, bench->page_fm_plex->knob_map[11535]->param_id);
}

TEST(AppBench, SkinDeclaredControlsBindAboveEveryStaticId)
{
    tcPagesWorld world;
    auto bench = world.make_bench();
    ASSERT_EQ(0, bench->build());
    tcControlGroup* comp = bench->page_compressor;
    // Ids of skin controls are derived from the object, so the tests compute them with the group's
    // own function and don't hard-code them.
    auto id_of = [&](const char* n) { return tcControlGroup::skin_control_id(bench->find_object(n)); };

    // Serial numbers run from 10001, where the limiter, output and test pages have ids.
    for (const char* n :
         {"SK_KNOB", "SK_DSPY", "SK_KNOB2", "SK_CBOX", "SK_USER", "SK_ROLL", "SK_DROP", "SK_ODD"})
    {
        tcGuiObject* o = bench->find_object(n);
        // A bare serial number could equal a table row's id, such as 11535 on the FM plex page,
        // and the two controls would then be confused. Hence the demand for an id above 14045.
        EXPECT_GT(o->control_id, 14045) << n;
        EXPECT_EQ(id_of(n), o->control_id) << n;
        EXPECT_EQ(comp, o->cb_context) << n;
        EXPECT_EQ(o, comp->find_control(o->control_id)) << n;
    }

    // Unlike operator[], value returns null for a missing key and inserts nothing. The null checks
    // therefore mean something, and the map sizes stay as build left them.
    const tsKnobBinding* knob = comp->knob_map.value(id_of("SK_KNOB"));
    ASSERT_TRUE(knob);
    EXPECT_EQ(id_of("SK_DSPY"), knob->display_ctrl_id);
    EXPECT_EQ(VALUE_ID_COMP_DRV, knob->param_id);
    ASSERT_TRUE(knob->units); // always typeable, even without a units attribute
    EXPECT_STREQ("", knob->units);
    const tsKnobBinding* knob2 = comp->knob_map.value(id_of("SK_KNOB2"));
    ASSERT_TRUE(knob2);
    EXPECT_EQ(0, knob2->display_ctrl_id); // its display is missing
    EXPECT_EQ(0, knob2->param_id);        // its key names no parameter
    EXPECT_STREQ("dB", knob2->units);
    // Four static rows plus SK_KNOB and SK_KNOB2. Missing parameters or displays still leave a
    // binding, with 0 in the field concerned, but a missing knob object leaves none.
    EXPECT_EQ(4 + 2, comp->knob_map.size()); // a record without its object binds nothing

    const tsSwitchBinding* sw = comp->switch_map.value(id_of("SK_CBOX"));
    ASSERT_TRUE(sw);
    EXPECT_EQ(VALUE_ID_AGC_IN, sw->setting_id);
    EXPECT_EQ(0, sw->global_id);
    // A record of another page belongs to that page only.
    EXPECT_FALSE(comp->switch_map.contains(id_of("SK_OTHER")));
    ASSERT_TRUE(bench->page_parametric->switch_map.contains(id_of("SK_OTHER")));
    EXPECT_EQ(VALUE_ID_PEQ_MSTR_IN, bench->page_parametric->switch_map[id_of("SK_OTHER")]->setting_id);

    const struct
    {
        const char* name;
        int mode;
        const char* units;
        u16 setting;
    } combos[] = {
        {"SK_USER", COMBO_MODE_USER, "Hz", VALUE_ID_COMP_XFR1},
        {"SK_ROLL", COMBO_MODE_ROLL, "", VALUE_ID_COMP_XFR2},
        {"SK_DROP", COMBO_MODE_LIST, "", VALUE_ID_COMP_XFR3},
        {"SK_ODD", COMBO_MODE_LIST, "", VALUE_ID_COMP_XFR4}, // a type the binding does not know
        {"SK_NOTYPE", COMBO_MODE_LIST, "", VALUE_ID_COMP_XFR4},
    };
    // An unknown type and a missing type both fall back to the list mode. Units must be non-null
    // in each row, so code that reads them can tell a declared combo from a static row with no
    // units.
    for (const auto& c : combos)
    {
        const tsComboBinding* row = comp->combo_map.value(id_of(c.name));
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(c.mode, row->mode) << c.name;
        ASSERT_TRUE(row->units) << c.name;
        EXPECT_STREQ(c.units, row->units) << c.name;
        EXPECT_EQ(c.setting, row->setting_id) << c.name;
    }
}

// Having no BKGRND at all and having one of the wrong type must fail alike: with -1, the same
// message and no page created.
TEST(AppBench, RefusesASkinWithoutAnImageBackground)
{
    const struct
    {
        const char* what;
        const char* body;
    } cases[] = {
        {"no BKGRND", R"(<image id="STRIP" file="strip.png" sections="6"/>)"},
        {"BKGRND is a button", R"(<button id="BKGRND"><position x="0" y="0" w="20" h="20"/></button>)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tcPagesWorld world(c.body);
        // A stored page other than 0 is needed here, because a bench that wrote its fallback page
        // on exit would store 0 and so be noticed.
        world.ini->set_int("OPTIONS", "CONTROL", 2);
        auto bench = world.make_bench();
        EXPECT_EQ(-1, bench->build());
        EXPECT_TRUE(bench->messages.contains("ERROR: Loading the skin file, no BKGRND image found"))
            << bench->messages.join('|').toStdString();
        EXPECT_TRUE(bench->groups.isEmpty());
        EXPECT_EQ(nullptr, bench->page_main);
        // The bench is destroyed explicitly because that is when the page is stored. The default
        // -9 in the read below makes a lost key differ from any page number used.
        bench.reset();
        // A bench that never had pages leaves the stored page alone.
        EXPECT_EQ(2, world.ini->get_int("OPTIONS", "CONTROL", -9));
    }
}

TEST(AppBench, TheStoredPageIsShownAndKeptAtExit)
{
    const struct
    {
        // Number 3 has no page, and 10 and -1 lie outside the table, so all three fall back to
        // page 0. Number 8 is valid only with the test pages switched on, which the two rows for
        // it compare.
        int stored;
        bool test_pages;
        int shown; // page number; the bench's page table decides the object
    } cases[] = {
        {1, false, 1},  {4, false, 4}, {6, false, 6}, {3, false, 0}, {10, false, 0},
        {-1, false, 0}, {8, false, 0}, {8, true, 8},  {9, true, 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "CONTROL " << c.stored << (c.test_pages ? " with" : " without") << " test pages");
        tcPagesWorld world;
        // Both keys have to be in the ini before build, which picks the page to show.
        world.ini->set_int("OPTIONS", "CONTROL", c.stored);
        world.ini->set_bool("FACTORY", "KTEST02", c.test_pages);
        auto bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        EXPECT_EQ(c.shown, bench->current_page);
        // Indexed by stored page number, not by creation order. Slot 3 is null as that number has
        // no page. The table can be filled only after build, when the page pointers exist.
        tcControlGroup* by_number[] = {
            bench->page_system, bench->page_compressor, bench->page_parametric, nullptr,
            bench->page_input,  bench->page_fm_out,     bench->page_fm_plex,    bench->page_test,
            bench->page_test_b, bench->page_test_c};
        for (tcControlGroup* g : bench->groups)
        {
            // The Main page stays up beside whichever page is selected, so two groups are shown in
            // each case.
            const bool expect = g == bench->page_main || g == by_number[c.shown];
            EXPECT_EQ(expect, g->shown) << g->name.buf;
        }
        // The pages' widgets follow their page.
        EXPECT_TRUE(bench->find_object("SYS_ABOUT")->visible);
        EXPECT_EQ(c.shown == 1, bench->find_object("CNTRL_COMP_AGC_ENABLE")->visible);
        bench.reset();
        // The page stored at exit is the one really shown. After a fallback the bad number is
        // replaced: a stored 3 comes back as 0.
        EXPECT_EQ(c.shown, world.ini->get_int("OPTIONS", "CONTROL", -9));
    }
}

TEST(AppBench, GraphSourceIsDecodedAtBuildAndTheRangeKept)
{
    const struct
    {
        u32 stream;
        bool processed;
        int channel;
    } cases[] = {{0, false, 0}, {1, false, 1}, {2, true, 0}, {3, true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stream " << c.stream);
        tcPagesWorld world;
        // The stream is set before the bench exists, so the source and channel must come from
        // build itself and not from a change notice.
        world.globals->set_int(GLOBAL_ID_MAP_STREAM, c.stream, CHANGE_SRC_DEVICE);
        world.ini->set_int("OPTIONS", "SPECTRA_RANGE", 5);
        auto bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        EXPECT_EQ(c.processed, bench->graph_source);
        // Decoding must leave the global as it was received.
        EXPECT_EQ(c.stream, world.globals->get_int(GLOBAL_ID_MAP_STREAM));
        tcGuiKpGraph* graph = bench->main_graph();
        ASSERT_TRUE(graph);
        EXPECT_EQ(c.channel, graph->channel);
        EXPECT_TRUE(graph->left_right);
        EXPECT_EQ(5, graph->spectrum_range);
        // Changed from the 5 read at build to 2, so that the value read back after the bench is
        // gone shows that the destructor stored the graph's current range.
        graph->set_spectrum_range(2);

        // A source choice is an edit of the global; a view choice is kept in the ini.
        bench->set_graph_source(!c.processed, 1 - c.channel);
        EXPECT_EQ(!c.processed, bench->graph_source);
        // The new value is 2 for processed plus the channel, both inverted from the case. Stream 0
        // becomes 2 + 1 = 3, and stream 2 becomes 0 + 1 = 1.
        EXPECT_EQ((c.processed ? 0u : 2u) + (1 - c.channel), world.globals->get_int(GLOBAL_ID_MAP_STREAM));
        EXPECT_EQ(1 - c.channel, graph->channel);
        // A decoration is put on first; otherwise the null title checked below would prove
        // nothing.
        graph->set_title_append("Decoration", false);
        bench->set_graph_view(tcGuiKpGraph::DISPLAY_GAIN_RED | tcGuiKpGraph::DISPLAY_EXTERNAL);
        EXPECT_EQ(unsigned(tcGuiKpGraph::DISPLAY_GAIN_RED | tcGuiKpGraph::DISPLAY_EXTERNAL),
                  graph->display_flags);
        EXPECT_EQ(5, world.ini->get_int("OPTIONS", "GRAPHVIEW2", -1));
        EXPECT_TRUE(graph->visible);
        EXPECT_TRUE(graph->external_title.isNull()); // the shown page took its decoration off

        bench.reset();
        EXPECT_EQ(2, world.ini->get_int("OPTIONS", "SPECTRA_RANGE", -1));
    }
}

// A host that records what it is asked to repaint.
class tcPaintRecorder : public QWidget, public tcBenchHost
{
public:
    // Regions are added up because Qt may deliver one invalidation in several paint events. A test
    // clears the sum before each request.
    QRegion painted;
    QWidget* bench_widget() override { return this; }
    void paintEvent(QPaintEvent* e) override { painted += e->region(); }
};

TEST(AppBench, PaintCoversEveryPixelAnInvalidationTouches)
{
    tcPagesWorld world;
    tcPaintRecorder recorder; // outlives the bench, which repaints its host when it goes
    auto bench = world.make_bench();
    ASSERT_EQ(0, bench->build());
    const float sx = 1.5f, sy = 1.25f;
    bench->set_scale(sx, sy);
    // The casts truncate, so a fractional last row or column has no widget pixel.
    const QSize size((int)(k_skin_w * sx), (int)(k_skin_h * sy)); // the window setup_window makes
    recorder.resize(size);
    // The first exposure paints the whole window. Waiting for it and processing pending events
    // keeps that paint from being taken for the answer to an invalidation.
    recorder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&recorder));
    QCoreApplication::processEvents();
    // Build used the world's own host. From here on the bench sends its repaint requests to the
    // recorder.
    bench->host = &recorder;

    // One pixel at the origin, two rectangles whose scaled edges fall between pixels, and one
    // against the far corner, where the window ends.
    const QRect skin_rects[] = {QRect(0, 0, 1, 1), QRect(3, 5, 7, 9), QRect(101, 33, 3, 3),
                                QRect(k_skin_w - 3, k_skin_h - 3, 3, 3)};
    for (const QRect& r : skin_rects)
    {
        SCOPED_TRACE(testing::Message() << r.x() << "," << r.y() << " " << r.width() << "x" << r.height());
        recorder.painted = QRegion();
        QRect area = r;
        EXPECT_EQ(-2, bench->invalidate(area, nullptr));
        // The paint event arrives through the event loop, so the check is retried until something
        // has been recorded.
        QTRY_VERIFY(!recorder.painted.isEmpty());
        const QRect requested = recorder.painted.boundingRect();
        // Every widget pixel of the window that the skin rectangle reaches into is asked for...
        const QRect touched(
            QPoint((int)(r.left() * sx), (int)(r.top() * sy)),
            QPoint((int)std::ceil((r.right() + 1) * sx) - 1, (int)std::ceil((r.bottom() + 1) * sy) - 1));
        // The start is rounded down and the end up, minus 1 because QRect's right and bottom are
        // inclusive. For 3,5 7x9 the columns run from 4.5 to 15, so 4 to 14, and the rows from
        // 6.25 to 17.5, so 6 to 17. The intersection drops what lies beyond the truncated window.
        EXPECT_TRUE(requested.contains(touched & recorder.rect()));
        // ... and paint draws every pixel of what is asked for.
        QImage img(size, QImage::Format_RGB32);
        // Magenta marks pixels that paint did not reach, which works as long as the skin itself
        // draws none in that colour.
        img.fill(Qt::magenta);
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter p(&img);
            QRect clip = requested;
            bench->paint(&p, clip);
        }
        for (int y = requested.top(); y <= requested.bottom(); y++)
            for (int x = requested.left(); x <= requested.right(); x++)
                ASSERT_NE(QColor(Qt::magenta).rgb(), img.pixel(x, y)) << "unpainted at " << x << "," << y;
    }
}

TEST(AppBench, SetupWindowMakesAFramelessWindowOfTheScaledSize)
{
    tcPagesWorld world;
    auto bench = world.make_bench();
    ASSERT_EQ(0, bench->build());
    bench->set_scale(1.5f, 1.25f);
    bench->setup_window();
    EXPECT_TRUE(world.host.widget.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(world.host.widget.isWindow());
    EXPECT_EQ(QSize((int)(k_skin_w * 1.5f), (int)(k_skin_h * 1.25f)), world.host.widget.size());
    // The second call works on a window that is already set up, so it checks that the size follows
    // a later change of scale.
    bench->set_scale(1.0f, 1.0f);
    bench->setup_window();
    EXPECT_EQ(QSize(k_skin_w, k_skin_h), world.host.widget.size());
}
} // namespace
