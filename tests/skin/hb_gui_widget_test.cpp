// The skin host widget with a small fixture skin: painting, hit testing and input at scales 1
// and 2, the window drag strip, the move throttle, wheel and keys, context menus, ownership.
#include "bench_fixture.h"

#include "skin/tc_gui_image.h"
#include "skin/tc_hb_gui_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// Drives the host widget with a three-object skin and checks what reaches the objects and what
// reaches the screen. Input goes in as Qt events, mostly straight into the handlers. The widget
// turns widget pixels into skin units and passes them to the bench, and the test objects log the
// calls as text such as "press 10 40". The other way, an invalidated skin area is turned back into
// widget pixels for an update. Fixture ties the parts together, and its host owns the bench. This
// counter follows bench lifetimes for the ownership test.
int g_benches_alive = 0;

// The application's bench in small: repaints through the host widget.
class tcHostBench : public tcTestSchemaBench
{
public:
    // Not owned. Null in a bench made without a fixture, hence the check in invalidate().
    QWidget* host = nullptr;
    explicit tcHostBench(const QDir& d) : tcTestSchemaBench(d) { g_benches_alive++; }
    ~tcHostBench() override { g_benches_alive--; }
    // The base class runs first, then the area is converted, because the bench works in skin units
    // and update() expects widget pixels.
    int invalidate(QRect& area, const QRect* black_out) override
    {
        tcTestSchemaBench::invalidate(area, black_out);
        if (host) host->update(skin_to_widget(area));
        return 0;
    }
    // Each paint's area (widget pixels, as handed in) and the painter's clip then.
    QVector<QRect> painted;
    QVector<QRegion> clips;
    void paint(QPainter* painter, QRect& area) override
    {
        // Logged before the base paints, so area and clip are recorded as the widget passed them.
        painted << area;
        clips << painter->clipRegion();
        tcTestSchemaBench::paint(painter, area);
    }
};

class tcTestHost : public tcHBGuiWidget
{
public:
    QList<QPoint> menus;
    using tcHBGuiWidget::drag_strip_height;
    using tcHBGuiWidget::left_pressed;
    using tcHBGuiWidget::move_throttle;
    using tcHBGuiWidget::window_dragging;

    // Records the request. A real menu would wait for input and hold up the test.
    void context_menu(int gx, int gy) override { menus << QPoint(gx, gy); }

    // Direct delivery, to read whether the event stayed accepted.
    bool send_mouse(QEvent::Type type, Qt::MouseButton button, QPoint pos,
                    Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Qt reports the buttons still held after the event, so a release carries none. For moves
        // the button given here stands for the one held.
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, pos, mapToGlobal(pos), button, held, mods);
        // Starts out accepted, so a false result means the handler itself ignored the event.
        e.setAccepted(true);
        switch (type)
        {
        case QEvent::MouseButtonPress:
            mousePressEvent(&e);
            break;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(&e);
            break;
        case QEvent::MouseButtonDblClick:
            mouseDoubleClickEvent(&e);
            break;
        default:
            mouseMoveEvent(&e);
            break;
        }
        return e.isAccepted();
    }
    bool send_wheel(QPoint pos, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The pixel delta stays empty and the turn goes into the angle delta, where one notch of a
        // common wheel is 120.
        QWheelEvent e(QPointF(pos), QPointF(mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        e.setAccepted(true);
        wheelEvent(&e);
        return e.isAccepted();
    }
    bool send_key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        e.setAccepted(true);
        keyPressEvent(&e);
        return e.isAccepted();
    }
};

// A fixture skin: a background image made by QPainter, one press-taking object at skin
// (10, 40, 20, 20) and one refusing object at (60, 5, 10, 10).
struct Fixture
{
    // Declared before the host and therefore destroyed after it: the folder outlives the widget
    // and its bench.
    QTemporaryDir dir;
    tcTestHost host;
    // Plain pointers from here on. The host deletes the bench, so they must not be used once it
    // has been replaced or closed.
    tcHostBench* bench = nullptr;
    tcTestObject* button = nullptr;
    tcTestObject* refuser = nullptr;

    explicit Fixture(float scale)
    {
        write_strip(dir.path() + "/bg.png", 100, 80, {QColor(0, 128, 0)});
        write_skin(dir, "<image id=\"bg\" file=\"bg.png\"/>"
                        "<testobj id=\"button\"><position x=\"10\" y=\"40\" w=\"20\" h=\"20\"/></testobj>"
                        "<testobj id=\"refuser\"><position x=\"60\" y=\"5\" w=\"10\" h=\"10\"/></testobj>");
        bench = new tcHostBench(QDir(dir.path()));
        // Set before build(), so that repaints asked for during the build reach the widget too.
        bench->host = &host;
        bench->build();
        bench->set_scale(scale, scale);
        button = static_cast<tcTestObject*>(bench->find_object("button"));
        refuser = static_cast<tcTestObject*>(bench->find_object("refuser"));
        for (tcTestObject* o : {button, refuser})
        {
            // Rectangles are filled in by hand from the parsed position, in skin units whatever
            // the scale.
            o->obj_rect = o->text_bounds = QRect(o->x, o->y, o->w, o->h);
            o->takes_wheel = o->takes_keys = true;
        }
        refuser->press_result = false;
        // With paints left out, calls holds input only and can be compared as a whole.
        button->record_paint = refuser->record_paint = false;
        button->paint_color = QColor(255, 0, 0);
        // Objects must be visible to be painted and hit. The background goes first, and the button
        // is expected over it.
        bench->find_object("bg")->show(true);
        button->show(true);
        refuser->show(true);
        host.set_bench(bench);
        // Without a frame, the window's position is also the position of its top left pixel, which
        // the move tests rely on.
        host.setWindowFlags(Qt::FramelessWindowHint);
        host.resize((int)(100 * scale), (int)(80 * scale));
    }
};
} // namespace

TEST(HostWidget, PaintsTheSkinAtEveryScale)
{
    for (float s : {1.0f, 2.0f, 1.5f})
    {
        SCOPED_TRACE(s);
        Fixture f(s);
        QImage out(f.host.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        f.host.render(&out);
        // Converts a skin point to an image pixel and steps one further, away from edges that
        // blend at 1.5. Skin (12, 42) is read at (19, 64) there.
        auto px = [&](int x, int y) { return QColor(out.pixel((int)(x * s) + 1, (int)(y * s) + 1)); };
        EXPECT_EQ(QColor(0, 128, 0), px(2, 2));   // background image
        EXPECT_EQ(QColor(255, 0, 0), px(12, 42)); // the object over it
        EXPECT_EQ(QColor(255, 0, 0), px(28, 58));
        EXPECT_EQ(QColor(0, 128, 0), px(31, 42));
        // Without a bench nothing is painted.
        f.host.set_bench(nullptr);
        QImage none(f.host.size(), QImage::Format_ARGB32_Premultiplied);
        none.fill(Qt::black);
        f.host.render(&none);
        EXPECT_EQ(QColor(Qt::black), QColor(none.pixel(3, 3)));
    }
}

TEST(HostWidget, ClicksHitObjectsAtScalesOneAndTwo)
{
    struct Case
    {
        float s;
        QPoint widget;
        bool hit;
        QString call;
    };
    // Widget pixels are divided by the scale and rounded to the nearest unit: at scale 2, 59 gives
    // 29.5 and so 30, the inclusive right edge, and 19 gives 10. 62 gives 31 and 18 gives 9, both
    // just outside.
    const Case cases[] = {
        {1.0f, QPoint(10, 40), true, "press 10 40"}, {1.0f, QPoint(30, 60), true, "press 30 60"},
        {1.0f, QPoint(31, 60), false, ""},           {2.0f, QPoint(59, 119), true, "press 30 60"},
        {2.0f, QPoint(62, 100), false, ""},          {2.0f, QPoint(19, 80), true, "press 10 40"},
        {2.0f, QPoint(18, 80), false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.s << " " << c.widget.x() << "," << c.widget.y());
        Fixture f(c.s);
        f.host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
        QTest::mousePress(&f.host, Qt::LeftButton, Qt::NoModifier, c.widget);
        QTest::mouseRelease(&f.host, Qt::LeftButton, Qt::NoModifier, c.widget);
        // A hit must log the press and then the release at the same skin point. A miss must leave
        // no trace of either.
        EXPECT_EQ(c.hit ? QStringList({c.call, QString(c.call).replace("press", "release")}) : QStringList(),
                  f.button->calls);
    }
}

TEST(HostWidget, DragStripStartsWindowDragsOnEmptyAreaOnly)
{
    struct Case
    {
        float s;
        QPoint at;
        bool accepted, dragging, pressed;
    };
    // The strip is 30 pixels high by default, so y = 29 is in and y = 30 is out. It does not grow
    // with the scale. The refused press clears the pressed state but is still accepted.
    const Case cases[] = {
        {1.0f, QPoint(2, 29), true, true, true},   // empty area inside the strip
        {1.0f, QPoint(2, 30), false, false, true}, // below it
        {1.0f, QPoint(62, 7), true, false, false}, // a refusing object: no drag, still accepted
        {1.0f, QPoint(15, 45), true, false, true}, // taken by the object
        {2.0f, QPoint(2, 29), true, true, true},   // the strip is in widget pixels
        {2.0f, QPoint(2, 30), false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.s << " " << c.at.x() << "," << c.at.y());
        // A new fixture for each case, so no pressed or dragging state carries over.
        Fixture f(c.s);
        EXPECT_EQ(c.accepted, f.host.send_mouse(QEvent::MouseButtonPress, Qt::LeftButton, c.at));
        EXPECT_EQ(c.dragging, f.host.window_dragging);
        EXPECT_EQ(c.pressed, f.host.left_pressed);
        f.host.send_mouse(QEvent::MouseButtonRelease, Qt::LeftButton, c.at);
        EXPECT_FALSE(f.host.window_dragging);
    }
    Fixture f(1.0f);
    // With a height of 60, y = 59 is the last row that starts a drag.
    f.host.drag_strip_height = 60;
    EXPECT_TRUE(f.host.send_mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 59)));
    EXPECT_TRUE(f.host.window_dragging);
    // A double click ends the drag its first press began, and clears the pressed state too.
    f.host.send_mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(2, 59));
    EXPECT_FALSE(f.host.window_dragging);
    EXPECT_FALSE(f.host.left_pressed);
}

TEST(HostWidget, FramelessWindowFollowsTheDrag)
{
    Fixture f(1.0f);
    f.host.move(100, 100);
    f.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    // QTest moves the cursor rather than sending moves on this platform: send them.
    auto move_to = [&](QPoint p, Qt::MouseButtons held)
    {
        // The throttle drops moves that come too soon after another, so it is stopped to let this
        // one through.
        f.host.move_throttle.stop();
        QMouseEvent e(QEvent::MouseMove, p, f.host.mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&f.host, &e);
    };
    // Read once the window is on screen, since showing it may shift it from where move() put it.
    const QPoint start = f.host.pos();
    QTest::mousePress(&f.host, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    ASSERT_TRUE(f.host.window_dragging);
    // The grabbed point was (5, 10), so the window has to move by (25 - 5, 25 - 10) = (20, 15) to
    // stay under the pointer.
    move_to(QPoint(25, 25), Qt::LeftButton);
    // The window system may apply the move late. This waits up to 200 * 10 ms, two seconds, and
    // stops as soon as the position is right.
    for (int i = 0; i < 200 && f.host.pos() != start + QPoint(20, 15); i++)
        QTest::qWait(10);
    EXPECT_EQ(start + QPoint(20, 15), f.host.pos());
    QTest::mouseRelease(&f.host, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_FALSE(f.host.window_dragging);
    move_to(QPoint(40, 40), Qt::NoButton); // released: no more moving
    QTest::qWait(20);
    EXPECT_EQ(start + QPoint(20, 15), f.host.pos());
}

TEST(HostWidget, MovesAreThrottledAndDragsGoToTheCapture)
{
    Fixture f(2.0f);
    f.button->takes_hover = true;
    // Widget (4, 4) is skin (2, 2) at scale 2. The call also starts the throttle.
    EXPECT_FALSE(f.host.send_mouse(QEvent::MouseMove, Qt::NoButton, QPoint(4, 4))); // hover, not taken
    EXPECT_EQ("hover 2 2 0", f.button->calls.value(0));
    EXPECT_TRUE(f.host.move_throttle.isActive());
    f.host.send_mouse(QEvent::MouseMove, Qt::NoButton, QPoint(8, 8)); // within 100 ms: dropped
    EXPECT_EQ(1, f.button->calls.size());
    f.host.move_throttle.stop(); // as if 100 ms had passed
    // Skin (15, 45) is inside the button, which takes the press and thereby captures the moves
    // that follow.
    f.host.send_mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(30, 90));
    EXPECT_TRUE(f.host.send_mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(200, 10),
                                  Qt::ShiftModifier | Qt::ControlModifier));
    // Widget (200, 10) is skin (100, 5), far from the button, yet the button gets it. The last
    // number is the modifier bits, 1 for shift plus 2 for control.
    EXPECT_EQ("drag 100 5 3", f.button->calls.last());
    // The pointer is now within the strip's height, but a drag held by an object must not move the
    // window.
    EXPECT_FALSE(f.host.window_dragging);

    struct Case
    {
        Qt::KeyboardModifiers mods;
        int bits;
    };
    for (const Case& c : {Case{Qt::NoModifier, 0}, Case{Qt::ShiftModifier, 1}, Case{Qt::ControlModifier, 2},
                          Case{Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 3},
                          Case{Qt::AltModifier | Qt::MetaModifier, 0}})
        EXPECT_EQ(c.bits, tcHBGuiWidget::modifier_bits(c.mods));
}

TEST(HostWidget, WheelTurnsReduceToTheirSign)
{
    Fixture f(1.0f);
    EXPECT_TRUE(f.host.send_wheel(QPoint(15, 45), 240, Qt::ControlModifier));
    EXPECT_TRUE(f.host.send_wheel(QPoint(15, 45), -120));
    EXPECT_TRUE(f.host.send_wheel(QPoint(90, 70), 120)); // nothing there: still accepted
    // 240 and -120 arrive as 1 and -1, followed by the modifier bits. The turn over the empty
    // place adds no call.
    EXPECT_EQ(QStringList({"wheel 1 2", "wheel -1 0"}), f.button->calls);
    f.host.send_mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(15, 45));
    EXPECT_FALSE(f.host.send_wheel(QPoint(15, 45), 120)); // while the left button is held
    // The third entry is the press. The wheel turn made while the button was held never got to the
    // object.
    EXPECT_EQ(3, f.button->calls.size());
}

TEST(HostWidget, KeysInTheTableReachTheObjectUnderThePointer)
{
    struct Case
    {
        int key;
        int code; // -1: ignored
    };
    const Case cases[] = {
        {Qt::Key_Return, 0},   {Qt::Key_Enter, 0}, {Qt::Key_Escape, 1}, {Qt::Key_PageUp, 3},
        {Qt::Key_PageDown, 4}, {Qt::Key_Up, 5},    {Qt::Key_Down, 6},   {Qt::Key_Left, 7},
        {Qt::Key_Right, 8},    {Qt::Key_Tab, -1},  {Qt::Key_Space, -1}, {Qt::Key_A, -1},
    };
    Fixture f(2.0f);
    // Key events carry no position, so this move decides which object gets them and at which
    // point.
    f.host.send_mouse(QEvent::MouseMove, Qt::NoButton, QPoint(30, 100)); // skin (15, 50)
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        f.button->calls.clear();
        EXPECT_EQ(c.code >= 0,
                  f.host.send_key(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
        EXPECT_EQ(c.code >= 0 ? QStringList({QString("key 15 50 %1").arg(c.code)}) : QStringList(),
                  f.button->calls);
    }
    // Without this the next move could be dropped, and the key would still go to the button.
    f.host.move_throttle.stop();
    f.host.send_mouse(QEvent::MouseMove, Qt::NoButton, QPoint(190, 150)); // over no key object
    EXPECT_FALSE(f.host.send_key(Qt::Key_Up));
}

TEST(HostWidget, RightPressOnEmptyAreaAsksForTheContextMenu)
{
    Fixture f(1.0f);
    f.host.move(50, 60);
    f.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    f.host.send_mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(80, 70));
    ASSERT_EQ(1, f.host.menus.size());
    // The menu position is in screen pixels, not in skin units.
    EXPECT_EQ(f.host.mapToGlobal(QPoint(80, 70)), f.host.menus[0]);
    f.button->takes_rpress = true;
    f.host.send_mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(15, 45));
    EXPECT_EQ(1, f.host.menus.size()); // taken by the object
    // The object that took the right press also gets its release.
    EXPECT_TRUE(f.host.send_mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(15, 45)));
    EXPECT_EQ("release 15 45", f.button->calls.last());
    EXPECT_FALSE(f.host.send_mouse(QEvent::MouseButtonPress, Qt::MiddleButton, QPoint(15, 45)));

    // With no bench there is no object to take the press, so it counts as one on empty area. The
    // release is ignored.
    tcTestHost bare; // without a bench a right press still opens the menu
    bare.send_mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(1, 1));
    EXPECT_EQ(1, bare.menus.size());
    EXPECT_FALSE(bare.send_mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(1, 1)));
}

TEST(HostWidget, OwnsAndDeletesItsBench)
{
    // Reset first, so the counts do not depend on what other tests left behind.
    g_benches_alive = 0;
    {
        Fixture f(1.0f);
        EXPECT_EQ(1, g_benches_alive);
        // From here f.bench and the object pointers are stale, so the rest of the block goes
        // through the counter.
        f.host.set_bench(new tcHostBench(QDir(f.dir.path()))); // replacing deletes the old one
        EXPECT_EQ(1, g_benches_alive);
    }
    EXPECT_EQ(0, g_benches_alive); // the destructor deletes the bench
    {
        Fixture f(1.0f);
        f.host.show();
        f.host.close();
        EXPECT_EQ(0, g_benches_alive); // and so does closing
        // The pointer is cleared on closing, so the destructor that runs next does not delete the
        // bench a second time.
        EXPECT_EQ(nullptr, f.host.get_bench());
    }
}

TEST(HostWidget, CentresOnThePrimaryScreen)
{
    tcTestHost host;
    // Odd sizes show how the halves are rounded: 301 / 2 is 150 and 201 / 2 is 100. On a screen of
    // 1920 by 1080 the window goes to (960 - 150, 540 - 100) = (810, 440).
    host.resize(301, 201);
    host.center_window();
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(QPoint(s.width() / 2 - 301 / 2, s.height() / 2 - 201 / 2), host.pos());
}

TEST(HostWidget, PaintsEachChangedRectangleOnItsOwn)
{
    // Two changed places far apart: each is painted under its own plain clip rectangle,
    // not their bounding rectangle under a clip of many.
    Fixture f(1.0f);
    const QRect a(10, 40, 20, 20), b(60, 5, 10, 10);
    QImage out(f.host.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    // Drops what was logged while the fixture was set up, so the count below covers one render.
    f.bench->painted.clear();
    f.bench->clips.clear();
    const QRegion changed = QRegion(a) + QRegion(b);
    // render() puts the region's top left corner at the given offset. Passing that same corner,
    // (10, 5), keeps widget and image coordinates equal.
    f.host.render(&out, changed.boundingRect().topLeft(), changed); // drawn where it stands
    ASSERT_EQ(2, f.bench->painted.size());
    // Compared as a union, because the order of the two paints is left open.
    EXPECT_EQ(QRegion(a) + QRegion(b), QRegion(f.bench->painted[0]) + QRegion(f.bench->painted[1]));
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ(1, f.bench->clips[i].rectCount());
        EXPECT_EQ(f.bench->painted[i], f.bench->clips[i].boundingRect());
    }
    EXPECT_EQ(QColor(255, 0, 0), QColor(out.pixel(12, 42)));
    // The refusing object was given no colour, so the background shows at its place.
    EXPECT_EQ(QColor(0, 128, 0), QColor(out.pixel(62, 7)));
    // (40, 30) lies inside the bounding rectangle of both places but in neither of them, so one
    // joint paint would have turned it green.
    EXPECT_EQ(QColor(Qt::black), QColor(out.pixel(40, 30))); // between them: not painted
}
