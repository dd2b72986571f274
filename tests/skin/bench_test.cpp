// The bench: input dispatch, coordinate conversion, painting, focus along the tab list.
#include "bench_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Holds a bench that has already run build(), so that a test can add its objects at once. The
// objects are put in by hand, with no skin directory involved.
struct Built
{
    tcTestBench bench;
    Built() { bench.build(); }
};
} // namespace

// Fixes the three answers of mouse_press: 0 when an object took the press and became left_capture,
// 1 when the object it was offered to refused, 2 when no object at that place accepts presses.
// Release and drag then depend only on left_capture and no longer on what lies under the pointer.
TEST(Bench, PressGoesToTheFirstAcceptingObjectOnly)
{
    // A bench that was never built must still answer input: 2 for the press and false for the
    // rest.
    tcTestBench fresh;
    EXPECT_EQ(2, fresh.mouse_press(5, 5)); // before the first build
    EXPECT_FALSE(fresh.mouse_release(5, 5));
    EXPECT_FALSE(fresh.mouse_move(5, 5, 0));
    EXPECT_FALSE(fresh.key_press(0));

    Built b;
    tcTestObject* hidden = add_test_object(b.bench, "hidden", 0, 0, 50, 50);
    hidden->visible = false;
    tcTestObject* deaf = add_test_object(b.bench, "deaf", 0, 0, 50, 50);
    deaf->takes_press = false;
    tcTestObject* refuses = add_test_object(b.bench, "refuses", 10, 10, 20, 20);
    refuses->press_result = false;
    tcTestObject* under = add_test_object(b.bench, "under", 0, 0, 50, 50);

    // The point (15, 15) lies in all four rectangles. The search passes over the invisible object
    // and the one with takes_press off, then stops at "refuses". Its refusal ends the search, so
    // "under" is not asked although it would accept, and no capture is set.
    EXPECT_EQ(1, b.bench.mouse_press(15, 15));
    EXPECT_EQ(nullptr, b.bench.left_capture);
    EXPECT_EQ(QStringList({"press 15 15"}), refuses->calls);
    EXPECT_TRUE(under->calls.isEmpty() && hidden->calls.isEmpty() && deaf->calls.isEmpty());
    // Without a capture the release reaches nobody, so the refusing object still has just its one
    // recorded call.
    EXPECT_FALSE(b.bench.mouse_release(15, 15));
    EXPECT_EQ(1, refuses->calls.size());

    // (45, 45) is outside "refuses", which covers 10 to 29 on both axes, so the search now gets as
    // far as "under".
    EXPECT_EQ(0, b.bench.mouse_press(45, 45));
    EXPECT_EQ(under, b.bench.left_capture);
    EXPECT_TRUE(b.bench.mouse_move(60, 61, 3)); // drags go to the capture wherever the pointer is
    EXPECT_TRUE(b.bench.mouse_release(70, 71));
    EXPECT_EQ(QStringList({"press 45 45", "drag 60 61 3", "release 70 71"}), under->calls);
    EXPECT_EQ(nullptr, b.bench.left_capture);

    // The objects end at x 49, so x 51 hits nothing even though y 10 is within their height.
    EXPECT_EQ(2, b.bench.mouse_press(51, 10)); // empty skin area
}

// Right presses use the same 0 and 2 answers as left ones and keep a capture of their own kind
// until the right release. The object hears that release through its ordinary release call.
TEST(Bench, RightButtonCaptureAndRelease)
{
    Built b;
    tcTestObject* graph = add_test_object(b.bench, "graph", 0, 0, 50, 50);
    graph->takes_rpress = true;
    tcTestObject* other = add_test_object(b.bench, "other", 0, 0, 50, 50);
    EXPECT_EQ(2, b.bench.mouse_rpress(60, 60));
    EXPECT_EQ(0, b.bench.mouse_rpress(5, 6));
    EXPECT_TRUE(b.bench.mouse_rrelease(7, 8));
    EXPECT_EQ(QStringList({"rpress 5 6", "release 7 8"}), graph->calls); // not mouse_rrelease
    // The first release dropped the capture, so a second one has no receiver and returns false.
    EXPECT_FALSE(b.bench.mouse_rrelease(7, 8));
    EXPECT_TRUE(other->calls.isEmpty());
}

// A widget position is divided by the scale of its axis and rounded to the nearest skin pixel,
// halves upwards: 100 / 1.5 = 66.67 gives 67, 101 / 2 = 50.5 gives 51, and 1 / 2 = 0.5 gives 1.
// The two axes are independent, as the 1.0 by 2.0 case shows.
TEST(Bench, WidgetToSkinCoordinates)
{
    struct Case
    {
        // Scale factors first, then the widget position sent in, the skin position expected from
        // it, and whether the bench should count itself as scaled.
        float sx, sy;
        int wx, wy;
        int x, y;
        bool scaled;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 100, 51, 100, 51, false},
        {1.5f, 1.5f, 100, 51, 67, 34, true},
        {2.0f, 2.0f, 101, 3, 51, 2, true},
        {2.0f, 2.0f, 100, 1, 50, 1, true},
        {1.0f, 2.0f, 100, 51, 100, 26, true},
        {1.5f, 1.5f, 0, 1, 0, 1, true},
        {0.0f, std::nanf(""), 100, 51, 100, 51, false}, // unusable scales stay unscaled
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sx << "x" << c.sy << " at " << c.wx << "," << c.wy);
        Built b;
        // The object is large enough to contain each converted position, so its recorded press
        // shows the coordinates that the objects receive.
        tcTestObject* o = add_test_object(b.bench, "o", 0, 0, 1000, 1000);
        b.bench.set_scale(c.sx, c.sy);
        EXPECT_EQ(c.scaled, b.bench.scaled);
        EXPECT_EQ(0, b.bench.mouse_press(c.wx, c.wy));
        EXPECT_EQ(QString("press %1 %2").arg(c.x).arg(c.y), o->calls.value(0));
        // The remembered pointer position is in skin pixels too, not in widget pixels.
        EXPECT_EQ(c.x, b.bench.last_mouse_x);
        EXPECT_EQ(c.y, b.bench.last_mouse_y);
    }
}

// skin_to_widget moves the left and top edges down to a whole pixel and the right and bottom edges
// up. Plain rounding could cut off a partly covered pixel, which would then miss its repaint. Skin
// pixel 2 at scale 1.5 covers 3.0 to 4.5 and so becomes widget pixels 3 and 4.
TEST(Bench, RectanglesRoundOutwardsAtFractionalScales)
{
    struct Case
    {
        float s;
        QRect skin, widget;
    };
    const Case cases[] = {
        {1.0f, QRect(3, 4, 5, 6), QRect(3, 4, 5, 6)},  {2.0f, QRect(3, 4, 5, 6), QRect(6, 8, 10, 12)},
        {1.5f, QRect(1, 1, 1, 1), QRect(1, 1, 2, 2)}, // covers widget 1.5 .. 3.0
        {1.5f, QRect(2, 2, 1, 1), QRect(3, 3, 2, 2)}, // 3.0 .. 4.5
        {1.25f, QRect(0, 0, 4, 4), QRect(0, 0, 5, 5)}, {1.1f, QRect(10, 10, 10, 10), QRect(11, 11, 11, 11)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.s);
        // The bench is not built here; the conversions need nothing but the scale.
        tcTestBench b;
        b.set_scale(c.s, c.s);
        const QRect w = b.skin_to_widget(c.skin);
        EXPECT_EQ(c.widget, w);
        // Every widget pixel the skin rectangle touches is inside the repainted area.
        const double l = c.skin.left() * c.s, r = (c.skin.right() + 1) * c.s;
        EXPECT_LE(w.left(), (int)std::floor(l + 1e-9));
        EXPECT_GE(w.right() + 1, (int)std::ceil(r - 1e-9));
        // And back: the skin area painted for that widget area holds the skin rectangle.
        EXPECT_TRUE(b.widget_to_skin(w).contains(c.skin));
    }
}

// paint takes an area in widget pixels, finds the skin area it touches and paints the visible
// objects meeting that area in list order. The cases sit on the boundary where one widget pixel
// more or less decides about "beyond".
TEST(Bench, PaintDrawsTheObjectsMeetingTheArea)
{
    struct Case
    {
        float s;
        QRect area;          // widget pixels
        QStringList painted; // by name
    };
    // A QRect made from two points includes both corners. At scale 2 a right corner of 199 ends at
    // skin 99, while 201 reaches skin 100. At 1.5 a right corner of 198 ends at 199 / 1.5 =
    // 132.67, still inside pixel 132, and 199 ends at 133.33, inside pixel 133.
    const Case cases[] = {
        {1.0f, QRect(0, 0, 100, 50), {"a", "edge"}},
        {2.0f, QRect(QPoint(0, 0), QPoint(199, 99)), {"a", "edge"}}, // skin (0, 0) - (99, 49)
        {2.0f, QRect(QPoint(0, 0), QPoint(201, 99)), {"a", "edge", "beyond"}},
        // 1.5: widget pixel 199 is half covered by skin pixel 133, which must be painted.
        {1.5f, QRect(QPoint(0, 0), QPoint(199, 99)), {"a", "edge", "beyond"}},
        {1.5f, QRect(QPoint(0, 0), QPoint(198, 99)), {"a", "edge"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.s << " " << c.area.right());
        Built b;
        add_test_object(b.bench, "a", 0, 0, 10, 10);
        add_test_object(b.bench, "edge", 99, 49, 5, 5);
        // "beyond" starts at the first skin column past the smaller area: 133 for scale 1.5 and
        // 100 for the others.
        add_test_object(b.bench, "beyond", c.s == 1.5f ? 133 : 100, 0, 5, 5);
        tcTestObject* hidden = add_test_object(b.bench, "hidden", 0, 0, 5, 5);
        hidden->visible = false;
        b.bench.set_scale(c.s, c.s);
        QImage out(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&out);
        QRect area = c.area;
        b.bench.paint(&p, area);
        EXPECT_TRUE(p.worldTransform().isIdentity()); // the painter is restored
        p.end();
        QStringList painted;
        // Names are collected in list order, so the comparison covers which objects were painted
        // but not the order of the calls. The cast relies on each node holding a tcTestObject.
        for (tsGuiObjectNode* n = b.bench.object_list->head; n; n = n->next)
            if (static_cast<tcTestObject*>(n->object)->calls.contains("paint"))
                painted << n->object->name.to_qstring();
        EXPECT_EQ(c.painted, painted);
    }

    // Later objects paint over earlier ones, through the scaled painter.
    Built b;
    add_test_object(b.bench, "under", 0, 0, 10, 10)->paint_color = Qt::red;
    add_test_object(b.bench, "over", 5, 0, 10, 10)->paint_color = Qt::blue;
    b.bench.set_scale(2.0f, 2.0f);
    QImage out(40, 40, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    QRect area(0, 0, 40, 40);
    b.bench.paint(&p, area);
    p.end();
    // At scale 2 "under" covers widget columns 0 to 19 and "over" covers 10 to 29. Column 9 is
    // therefore still red, 10 is where blue takes over, 29 is the last blue column and 30 keeps
    // the white background.
    EXPECT_EQ(QColor(Qt::red), QColor(out.pixel(9, 5)));
    EXPECT_EQ(QColor(Qt::blue), QColor(out.pixel(10, 5)));
    EXPECT_EQ(QColor(Qt::blue), QColor(out.pixel(29, 19)));
    EXPECT_EQ(QColor(Qt::white), QColor(out.pixel(30, 5)));
}

// The kinds of input differ in who receives them. Wheel and double click stop at the first taker
// under the pointer, hover goes to visible takers wherever they are, and keys go to the takers at
// the last mouse position, with Escape handled apart.
TEST(Bench, WheelDoubleClickHoverAndKeys)
{
    Built b;
    tcTestObject* first = add_test_object(b.bench, "first", 0, 0, 20, 20);
    tcTestObject* second = add_test_object(b.bench, "second", 0, 0, 20, 20);
    tcTestObject* knombo = add_test_object(b.bench, "knombo", 100, 100, 10, 10);
    tcTestObject* hidden = add_test_object(b.bench, "hidden", 0, 0, 20, 20);
    for (tcTestObject* o : {first, second, knombo, hidden})
    {
        o->takes_wheel = o->takes_dclick = o->takes_hover = o->takes_keys = true;
        // Presses are turned off for the whole group and then on again for "second" alone, so the
        // later press is captured by a known object.
        o->takes_press = false;
    }
    knombo->takes_escape = true;
    hidden->takes_escape = true;
    hidden->visible = false;
    second->takes_press = true;

    EXPECT_TRUE(b.bench.mouse_wheel(5, 5, -1, 2));
    EXPECT_TRUE(b.bench.mouse_dclick(6, 6));
    EXPECT_FALSE(b.bench.mouse_wheel(50, 50, 1, 0));
    EXPECT_EQ(QStringList({"wheel -1 2", "dclick 6 6"}), first->calls);
    EXPECT_TRUE(second->calls.isEmpty());

    EXPECT_FALSE(b.bench.mouse_move(200, 200, 1)); // hover reaches every visible hover object
    EXPECT_EQ("hover 200 200 1", first->calls.value(2));
    EXPECT_EQ("hover 200 200 1", knombo->calls.value(0));
    EXPECT_TRUE(hidden->calls.isEmpty());

    // The hover above left the last position at (200, 200), where no object lies. Escape still
    // reaches the objects with takes_escape, but "first", which only takes keys, gets nothing, and
    // the call returns false.
    EXPECT_FALSE(b.bench.key_press(SKIN_KEY_ESCAPE)); // over empty area
    EXPECT_EQ("key 200 200 1", knombo->calls.value(1));
    EXPECT_EQ("key 200 200 1", hidden->calls.value(0)); // shown or not
    EXPECT_EQ(3, first->calls.size());
    // takes_escape counts for Escape alone: another key over empty area adds no call to "knombo".
    EXPECT_FALSE(b.bench.key_press(SKIN_KEY_UP));
    EXPECT_EQ(2, knombo->calls.size());

    // A captured drag leaves the last position at the press; keys go to what lies there.
    EXPECT_EQ(0, b.bench.mouse_press(3, 4));
    b.bench.mouse_move(150, 150, 0);
    EXPECT_EQ(3, b.bench.last_mouse_x);
    EXPECT_TRUE(b.bench.key_press(SKIN_KEY_RIGHT));
    // Unlike the wheel, a key goes to both objects lying at the position and does not stop at the
    // first.
    EXPECT_EQ("key 3 4 8", first->calls.last());
    EXPECT_EQ("key 3 4 8", second->calls.last());
    EXPECT_TRUE(b.bench.mouse_release(150, 150));
}

// Ticks ignore visibility, in contrast to presses, hover and painting.
TEST(Bench, TickReachesEveryObject)
{
    Built b;
    tcTestObject* shown = add_test_object(b.bench, "shown", 0, 0, 1, 1);
    tcTestObject* hidden = add_test_object(b.bench, "hidden", 0, 0, 1, 1);
    hidden->visible = false;
    b.bench.tick();
    EXPECT_EQ(QStringList({"tick"}), shown->calls);
    EXPECT_EQ(QStringList({"tick"}), hidden->calls);
}

// The code is the sum of a vertical value from the first letter (t 32, b 64, c 128) and a
// horizontal one from the second (l 1, r 2, c 4), so "bc" is 64 + 4 = 68. An unknown or absent
// letter counts as t or l: "cz" is 128 + 1 = 129, "b" is 64 + 1 = 65, and an empty or null code is
// 33.
TEST(Bench, AlignmentCodes)
{
    struct Case
    {
        const char* code;
        int value;
    };
    for (const Case& c : {Case{"tl", 33}, Case{"cc", 132}, Case{"bc", 68}, Case{"tr", 34}, Case{"cr", 130},
                          Case{"xx", 33}, Case{"cz", 129}, Case{"br", 66}, Case{"", 33}, Case{"b", 65}})
        EXPECT_EQ(c.value, tcBench::alignment_code(c.code)) << c.code;
    EXPECT_EQ(33, tcBench::alignment_code(nullptr));
}

// Focus is an index into active_tab_list, with -1 for none. Stepping skips entries whose object is
// hidden, wraps at both ends, and takes the focus from the previous object even when the new entry
// names no object.
TEST(Bench, FocusMovesAlongTheActiveTabList)
{
    Built b;
    tcTestObject* a = add_test_object(b.bench, "a", 0, 0, 1, 1);
    tcTestObject* h = add_test_object(b.bench, "h", 0, 0, 1, 1);
    tcTestObject* c = add_test_object(b.bench, "c", 0, 0, 1, 1);
    h->visible = false;
    b.bench.focus_next(); // empty active list: nothing
    // The object exists, but set_focus looks for the name in the active list, which is still
    // empty.
    b.bench.set_focus("a");
    EXPECT_FALSE(a->focused);
    EXPECT_EQ(-1, b.bench.focus_index);

    // The entries stand at index 0 (h, hidden), 1 (a), 2 (c) and 3 (no such object).
    for (const char* n : {"h", "a", "c", "missing"})
        b.bench.active_tab_list.entries.append(tcString(n));
    // Joins the names of the objects that have focus, so a forgotten focus loss would show up as
    // two letters.
    auto focused = [&]()
    {
        QString s;
        for (tcTestObject* o : {a, h, c})
            if (o->focused) s += o->name.to_qstring();
        return s;
    };
    b.bench.focus_next(); // no focus yet: the first entry, although hidden
    EXPECT_EQ("h", focused());
    EXPECT_EQ(0, b.bench.focus_index);
    b.bench.focus_next();
    EXPECT_EQ("a", focused());
    b.bench.focus_next();
    EXPECT_EQ("c", focused());
    b.bench.focus_next(); // an entry without an object ends the walk there
    EXPECT_EQ("", focused());
    EXPECT_EQ(3, b.bench.focus_index);
    b.bench.focus_next(); // wraps; skips the hidden entry
    EXPECT_EQ("a", focused());
    b.bench.focus_prev(); // back over the hidden h, wrapping to the missing entry
    EXPECT_EQ("", focused());
    EXPECT_EQ(3, b.bench.focus_index);
    b.bench.focus_prev();
    EXPECT_EQ("c", focused());
    b.bench.set_focus("a");
    EXPECT_EQ("a", focused());
    EXPECT_EQ(1, b.bench.focus_index);
    b.bench.set_focus("nope"); // no entry: unchanged
    EXPECT_EQ("a", focused());
    // The index returns to -1, the same value as before the first focus.
    b.bench.clear_focus();
    EXPECT_EQ("", focused());
    EXPECT_EQ(-1, b.bench.focus_index);
}

// clear() removes what build() made and the pointers into it, but keeps the scale and the active
// tab list, which here were set from outside after the build.
TEST(Bench, ClearKeepsScaleAndActiveListAndDropsTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(dir, "<container id=\"c\"><image id=\"i\"/></container><tablist id=\"t\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    b.set_scale(2.0f, 2.0f);
    b.active_tab_list.entries.append(tcString("c::i"));
    // The capture is set directly, without a press. It must be null after clear(), since the
    // object it points to is no longer on the bench.
    b.left_capture = b.find_object("c::i");
    b.clear();
    EXPECT_EQ(nullptr, b.object_list);
    EXPECT_EQ(nullptr, b.find_object("c::i"));
    EXPECT_EQ(0, b.container_list.size);
    EXPECT_EQ(0, b.tab_lists.size);
    EXPECT_EQ(nullptr, b.default_font);
    EXPECT_EQ(nullptr, b.get_font(HBGUI_HFONT));
    EXPECT_EQ(nullptr, b.left_capture);
    EXPECT_TRUE(b.scaled);
    EXPECT_EQ(1, b.active_tab_list.entries.size);
    // A cleared bench answers a press as one that was never built does.
    EXPECT_EQ(2, b.mouse_press(1, 1));
    // A second build starts over: serials, registries, records.
    ASSERT_EQ(0, b.build());
    EXPECT_EQ(10001, b.find_object("c::i")->serial);
    EXPECT_EQ(2u, b.fonts.size());
    // One tab list, not two: the second build does not add to records of the first.
    EXPECT_EQ(1, b.tab_lists.size);
}
