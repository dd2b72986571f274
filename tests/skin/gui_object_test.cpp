// The skin object base: hit testing, invalidation, text layout, focus, inherit, helpers.
#include "bench_fixture.h"

#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Exercises the skin object base on a bench built without a skin folder, or with a small skin
// where focus settings must be parsed. Objects are added with a fixed rectangle and then changed
// directly. The bench's list of invalidated areas shows how many repaints a call asked for, and
// where. The text tests set a font, let set_text() or layout_text() compute text_bounds, then
// paint into an image and compare pixels. Fonts belong to the bench and can be shared by objects,
// so a change to a font needs a new layout before text_bounds is right again.
struct Built
{
    tcTestBench bench;
    Built() { bench.build(); }
};
} // namespace

TEST(SkinObject, HitTestIncludesBothEdgesAndNeedsVisibility)
{
    Built b;
    tcTestObject* o = add_test_object(b.bench, "o", 10, 20, 30, 40);
    struct Case
    {
        int x, y;
        bool hit;
    };
    // The right and bottom edges are 10 + 30 = 40 and 20 + 40 = 60, and both still hit. That is
    // one pixel more than a QRect of the same size contains.
    const Case cases[] = {{10, 20, true}, {40, 60, true},  {41, 60, false}, {40, 61, false},
                          {9, 20, false}, {25, 19, false}, {25, 40, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, o->contains(c.x, c.y)) << c.x << "," << c.y;
    // This rectangle starts at (39, 59), inside the object's last corner. The next one starts at x
    // = 41, just past the edge.
    EXPECT_TRUE(o->intersects(QRect(39, 59, 5, 5)));
    EXPECT_FALSE(o->intersects(QRect(41, 0, 5, 5)));

    b.bench.invalidated.clear();
    // Hiding asks for one repaint, since the place the object leaves must be redrawn.
    o->hide();
    EXPECT_EQ(1, b.bench.invalidated.size());
    EXPECT_FALSE(o->contains(10, 20));
    EXPECT_FALSE(o->intersects(QRect(0, 0, 100, 100)));
    o->hide(); // already hidden: no repaint
    EXPECT_EQ(1, b.bench.invalidated.size());
    // Of the two calls only the first changes anything, so the count goes from 1 to 2.
    o->show(true);
    o->show(true);
    EXPECT_EQ(2, b.bench.invalidated.size());
    // The repainted area has the object's plain size, without the extra edge pixel of the hit
    // test.
    EXPECT_EQ(QRect(10, 20, 30, 40), b.bench.invalidated.last());
}

TEST(SkinObject, InvalidateCoversTextAndFocusRectangles)
{
    Built b;
    tcTestObject* o = add_test_object(b.bench, "o", 10, 10, 20, 20);
    o->text_bounds = QRect(5, 40, 10, 10);
    o->focus.defined = true;
    // Focus offsets count from the object: 10 + 30 = 40 and 10 - 5 = 5. At 10 by 10 the focus
    // rectangle ends at (49, 14).
    o->focus.x = 30;
    o->focus.y = -5;
    b.bench.invalidated.clear();
    o->invalidate();
    ASSERT_EQ(1, b.bench.invalidated.size());
    // One area covers the three rectangles. Left 5 and bottom 49 come from the text, top 5 and
    // right 49 from the focus. Left out, either would leave stale pixels when the object is
    // redrawn.
    EXPECT_EQ(QRect(QPoint(5, 5), QPoint(49, 49)), b.bench.invalidated[0]);
}

TEST(SkinObject, SetTextLaysOutOnlyOnChange)
{
    Built b;
    tcTestObject* o = add_test_object(b.bench, "o", 10, 10, 200, 50);
    o->set_font(b.bench.get_font(HBGUI_HFONT));
    b.bench.invalidated.clear();
    o->set_text("Gain");
    EXPECT_EQ(2, b.bench.invalidated.size()); // old area, new area
    const QRect first = o->text_bounds;
    EXPECT_EQ(QPoint(10, 10), first.topLeft());
    o->text_bounds = QRect(); // a second layout would rebuild it
    o->set_text("Gain");
    EXPECT_EQ(2, b.bench.invalidated.size());
    EXPECT_EQ(QRect(), o->text_bounds);

    o->set_text("");
    // Empty text has no extent of its own, so the object's whole rectangle stands in for it.
    EXPECT_EQ(o->obj_rect, o->text_bounds);

    // A text rectangle with both sizes is taken as it is.
    o->text_x = 3;
    o->text_y = 4;
    o->text_w = 50;
    o->text_h = 12;
    o->set_text("x");
    // The offsets are added to the object's position, 10 + 3 and 10 + 4. The width and height are
    // not fitted to the glyphs.
    EXPECT_EQ(QRect(13, 14, 50, 12), o->text_bounds);
}

TEST(SkinObject, TwoLineTextAndRotatedBounds)
{
    Built b;
    tcGuiFont* f = b.bench.get_font(HBGUI_HFONT);
    tcTestObject* o = add_test_object(b.bench, "o", 100, 100, 300, 20);
    o->set_font(f);
    o->set_text("Line one\nLine two longer");
    // Measured against the bench's scratch pixmap, because font metrics depend on the device they
    // are made for.
    const QFontMetrics fm(*f->font, b.bench.scratch_pixmap);
    // 33 is Qt::AlignLeft | Qt::AlignTop, 1 + 32.
    const QRect l1 = fm.boundingRect(QRect(100, 100, 300, 20), 33 | Qt::TextSingleLine, "Line one");
    const QRect l2 = fm.boundingRect(QRect(100, 111, 300, 20), 33 | Qt::TextSingleLine, "Line two longer");
    EXPECT_EQ(l1.united(l2), o->text_bounds);
    EXPECT_EQ(111 + l2.height() - 1, o->text_bounds.bottom()); // second line one spacing (11) lower

    const int W = o->text_bounds.width(), H = o->text_bounds.height();
    const QRect flat = o->text_bounds;
    f->angle = 90;
    // The angle sits in the font record, so the object has to be laid out again after the change.
    o->layout_text(o->alignment);
    EXPECT_EQ(flat.left(), o->text_bounds.left());
    EXPECT_EQ(flat.top() - W, o->text_bounds.top()); // extends upward by the text's width
    // Turned by 90 degrees, width and height change places. The box stands on the flat text's top
    // edge, from top - W to top - 1.
    EXPECT_EQ(H, o->text_bounds.width());
    EXPECT_EQ(flat.top() - 1, o->text_bounds.bottom());
    f->angle = 180; // normalised to 0: unrotated
    o->layout_text(o->alignment);
    EXPECT_EQ(flat, o->text_bounds);

    struct Case
    {
        int in, out;
    };
    // Angles from -90 to 90 stay as they are. Beyond that the remainder by 90 is kept with its
    // sign: 135 gives 45, -100 gives -10, and 180 and 270 give 0.
    for (const Case& c : {Case{0, 0}, Case{90, 90}, Case{-90, -90}, Case{135, 45}, Case{-100, -10},
                          Case{180, 0}, Case{270, 0}, Case{45, 45}})
        EXPECT_EQ(c.out, tcGuiObject::normalise_angle(c.in)) << c.in;
}

TEST(SkinObject, FocusOutlineAndFocusImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_strip(dir.path() + "/f.png", 8, 6, {QColor(0, 0, 255)}));
    // The image is declared after the object whose focus uses it, so the build has to cope with a
    // forward reference.
    ASSERT_TRUE(write_skin(
        dir, "<testobj id=\"a\"><position x=\"20\" y=\"20\"/><focus color=\"FF0000\" linew=\"1\"/></testobj>"
             "<testobj id=\"b\"><position x=\"40\" y=\"5\"/><focus image=\"fimg\" x=\"1\" h=\"3\"/></testobj>"
             "<image id=\"fimg\" file=\"f.png\"/>"));
    tcTestSchemaBench bench{QDir(dir.path())};
    ASSERT_EQ(0, bench.build());
    tcGuiObject* a = bench.find_object("a");
    tcGuiObject* fb = bench.find_object("b");
    EXPECT_EQ(10, a->focus.w); // no image, no size: 10 by 10
    EXPECT_EQ(10, a->focus.h);
    EXPECT_EQ(8, fb->focus.w); // from the image, created on demand before it
    EXPECT_EQ(3, fb->focus.h); // given
    for (bool focused : {false, true})
    {
        SCOPED_TRACE(focused);
        // Both objects are painted in both states. Without the focus flag paint_focus() must leave
        // the image white.
        a->focused = fb->focused = focused;
        QImage out(80, 40, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        QPainter p(&out);
        a->paint_focus(&p);
        fb->paint_focus(&p);
        p.end();
        const QColor red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
        EXPECT_EQ(focused ? red : white, QColor(out.pixel(25, 20))); // top edge of a's outline
        EXPECT_EQ(white, QColor(out.pixel(25, 25)));                 // inside, no brush
        EXPECT_EQ(focused ? blue : white, QColor(out.pixel(45, 6))); // b's image at (41, 5) 8 x 3
        // Row 9 would be covered if the image kept its own 6 rows, 5 to 10. With the given height
        // of 3 it stops at row 7.
        EXPECT_EQ(white, QColor(out.pixel(45, 9)));
    }
}

TEST(SkinObject, InheritCopiesTheSharedSettingsOnly)
{
    Built b;
    tcTestObject* src = add_test_object(b.bench, "src", 1, 2, 3, 4);
    tcTestObject* dst = add_test_object(b.bench, "dst", 0, 0, 9, 9);
    tcTestObject* child = add_test_object(b.bench, "child", 0, 0, 1, 1);
    src->text = "T";
    src->text_x = 5;
    src->text_color = Qt::red;
    src->set_font(b.bench.get_font(HBGUI_MONOFONT));
    src->alignment = 132;
    src->animate = true;
    src->focus.defined = true;
    src->focus.radius = 9;
    // The source gets a child, which dst must take over and which the last check uses against the
    // child itself.
    src->child_labels << child;
    src->dip = false;
    // This id and the two settings below belong to one object alone. The checks further down
    // expect dst to keep its defaults for them, along with its name.
    src->control_id = 77;
    src->fg_color = Qt::green;
    src->disable_state = 2;
    dst->inherit(src);
    EXPECT_EQ(QRect(1, 2, 3, 4), QRect(dst->x, dst->y, dst->w, dst->h));
    EXPECT_EQ(tcString("T"), dst->text);
    EXPECT_EQ(5, dst->text_x);
    EXPECT_EQ(QColor(Qt::red), dst->text_color);
    EXPECT_EQ(src->qfont, dst->qfont);
    EXPECT_EQ(132, dst->alignment);
    EXPECT_TRUE(dst->animate);
    EXPECT_TRUE(dst->focus.defined);
    EXPECT_EQ(9, dst->focus.radius);
    EXPECT_EQ(1, dst->child_labels.size());
    EXPECT_FALSE(dst->dip);
    EXPECT_EQ(tcString("dst"), dst->name);
    EXPECT_EQ(-1, dst->control_id);
    EXPECT_EQ(QColor(Qt::black), dst->fg_color);
    EXPECT_EQ(0, dst->disable_state);
    // A null source changes nothing: x is still the 1 copied before.
    dst->inherit(nullptr);
    EXPECT_EQ(1, dst->x);
    // The source's list holds this very child. Copied as it is, the child would become its own
    // child, and painting it would lead back to itself.
    child->inherit(src); // never its own child
    EXPECT_TRUE(child->child_labels.isEmpty());
}

TEST(SkinObject, HoverTracking)
{
    struct Hoverable : tcGuiObject
    {
        using tcGuiObject::tcGuiObject;
        bool accepts_hover() override { return true; }
    };
    Built b;
    Hoverable* o = new Hoverable("o", &b.bench, 1, GUI_TYPE_BUTTON);
    b.bench.add_object(o);
    o->visible = true;
    o->x = o->y = 0;
    o->w = o->h = 10;
    // Set by hand, since no skin or layout fills these rectangles here.
    o->obj_rect = o->text_bounds = QRect(0, 0, 10, 10);
    b.bench.invalidated.clear();
    struct Step
    {
        const char* what;
        int x;
        bool hover;
        int repaints; // total so far
    };
    // A repaint is due only when the hover state flips, so "stay" leaves the total at 1. "enter
    // again" uses x = 10, the right edge, which still counts as inside.
    const Step steps[] = {
        {"enter", 5, true, 1}, {"stay", 6, true, 1}, {"leave", 20, false, 2}, {"enter again", 10, true, 3}};
    for (const Step& s : steps)
    {
        o->mouse_hover(s.x, 5, 0);
        EXPECT_EQ(s.hover, o->hover) << s.what;
        EXPECT_EQ(s.repaints, b.bench.invalidated.size()) << s.what;
    }
    o->mouse_release(5, 5); // released inside: still hovered
    EXPECT_TRUE(o->hover);
    EXPECT_EQ(3, b.bench.invalidated.size());
    o->mouse_release(30, 5); // released outside ends the hover look
    EXPECT_FALSE(o->hover);
    EXPECT_EQ(4, b.bench.invalidated.size());
}

TEST(SkinObject, HexColourAndFill)
{
    struct Case
    {
        const char* text;
        QColor color;
    };
    // Six digits are red, green and blue with full alpha. Eight add alpha at the end, so 80 there
    // is 128. Shorter text is read as one number, which puts "80" into blue. Text that is not
    // plain hex gives opaque black.
    const Case cases[] = {
        {"FF0000", QColor(255, 0, 0, 255)}, {"ff000080", QColor(255, 0, 0, 128)},
        {"80", QColor(0, 0, 0x80, 255)},    {"TRANSPARENT", QColor(0, 0, 0, 0)},
        {"12G", QColor(0, 0, 0, 255)},      {"", QColor(0, 0, 0, 255)},
        {"0x12", QColor(0, 0, 0, 255)},     {"FFFFFFFF", QColor(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color, hex_to_color(c.text)) << c.text;
    EXPECT_EQ(QColor(0, 0, 0), hex_to_color(nullptr));

    QImage out(10, 10, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    // 3 by 3 from (2, 2) ends at (4, 4), so (5, 5) must stay white.
    fill_rect(&p, QRect(2, 2, 3, 3), Qt::blue);
    p.end();
    EXPECT_EQ(QColor(Qt::blue), QColor(out.pixel(2, 2)));
    EXPECT_EQ(QColor(Qt::blue), QColor(out.pixel(4, 4)));
    EXPECT_EQ(QColor(Qt::white), QColor(out.pixel(5, 5)));
}

TEST(SkinObject, ObjectListLookups)
{
    tcGuiObjectList list;
    // These objects live on the stack and have no bench. Two share the name "a" with different
    // types, to show which of them a look-up sees.
    tcGuiObject a("a", nullptr, 1, GUI_TYPE_BUTTON), a2("a", nullptr, 2, GUI_TYPE_IMAGE),
        c("c", nullptr, 3, 7);
    list.append(&a);
    list.append(&a2);
    list.append(&c);
    EXPECT_EQ(&a, list.find("a"));
    EXPECT_EQ(&a, list.find(tcString("a")));
    EXPECT_EQ(nullptr, list.find("a", GUI_TYPE_IMAGE)); // the first "a" decides
    EXPECT_EQ(&c, list.find("c", 7));
    EXPECT_EQ(nullptr, list.find("zz"));
    EXPECT_EQ(nullptr, list.find((const char*)nullptr));
    EXPECT_EQ(3, list.count());
    EXPECT_EQ(&a2, list.head->next->object);
    EXPECT_EQ(&a2, list.tail->prev->object);
    // Releases the list's nodes, not the objects: a, a2 and c are local variables and must outlive
    // this call.
    list.free();
    EXPECT_EQ(nullptr, list.head);
}

TEST(SkinObject, ChildPaintingSurvivesLoopsAndSharing)
{
    Built b;
    tcTestObject* a = add_test_object(b.bench, "a", 0, 0, 5, 5);
    tcTestObject* c = add_test_object(b.bench, "c", 0, 0, 5, 5);
    // A plain test object does not paint children by itself. This one does, so that painting can
    // run in a circle.
    struct Looping : tcTestObject
    {
        using tcTestObject::tcTestObject;
        void paint(QPainter* p) override
        {
            calls << "paint";
            paint_children(p, 0, 0);
        }
    };
    Looping* l1 = new Looping("l1", &b.bench, 1);
    Looping* l2 = new Looping("l2", &b.bench, 2);
    b.bench.add_object(l1);
    b.bench.add_object(l2);
    // With 50 links each way every level multiplies the paints by 50, so a limit on depth alone
    // would not keep the total small.
    for (int i = 0; i < 50; i++) // wide and circular
    {
        l1->child_labels << l2;
        l2->child_labels << l1;
    }
    // A frame that is the object itself is one more way round the circle.
    l1->child_frame = l1;
    QImage out(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    l1->paint(&p);
    // The number of paints must be capped across the whole tree: 4097, plus the first call made
    // here.
    EXPECT_LE(l1->calls.size() + l2->calls.size(), 4097 + 1);
    // Guards against passing the limit by painting no children at all.
    EXPECT_GT(l2->calls.size(), 0);

    // A plain child is painted at the parent's position plus the origin.
    a->child_labels << c;
    a->x = 7;
    a->y = 3;
    c->paint_color = Qt::red;
    out.fill(Qt::white);
    // The child belongs at the parent's position plus the origin, (7 + 1, 3 + 1) = (8, 4). Its own
    // x and y of 0 add nothing.
    a->paint_children(&p, 1, 1);
    p.end();
    EXPECT_EQ(QColor(Qt::red), QColor(out.pixel(8, 4)));
    EXPECT_EQ(QColor(Qt::white), QColor(out.pixel(7, 3)));
}

TEST(SkinObject, PaintTextRotatesAndOutlinesOnRequest)
{
    Built b;
    tcGuiFont* f = b.bench.get_font(HBGUI_HFONT);
    tcTestObject* o = add_test_object(b.bench, "o", 50, 60, 100, 20);
    o->set_font(f);
    o->text_color = Qt::black;
    struct Case
    {
        int angle;
        QRect ink;   // where the glyphs must be
        QRect clean; // where nothing may be drawn
    };
    // The object stands at (50, 60). Flat text goes down from y = 60, while text turned by 90
    // degrees goes up from it, so the two clean areas lie on opposite sides.
    const Case cases[] = {
        {0, QRect(50, 60, 100, 20), QRect(0, 0, 200, 58)},
        {90, QRect(50, 0, 20, 61), QRect(0, 62, 200, 58)}, // upward from the origin
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        f->angle = c.angle;
        // set_text() lays out only when the text differs. Clearing the field first forces a layout
        // with the new angle.
        o->text = "";
        o->set_text("WWWW");
        QImage out(200, 120, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        QPainter p(&out);
        o->paint_text(&p, o->alignment, 0, 0, 0);
        p.end();
        auto inked = [&](const QRect& r)
        {
            int n = 0;
            // Dark pixels count as ink, light antialiased ones do not. The threshold above 10
            // keeps a few stray pixels from passing as text.
            for (int y = r.top(); y <= r.bottom(); y++)
                for (int x = r.left(); x <= r.right(); x++)
                    n += QColor(out.pixel(x, y)).lightness() < 128 ? 1 : 0;
            return n;
        };
        EXPECT_GT(inked(c.ink), 10);
        EXPECT_EQ(0, inked(c.clean));
        EXPECT_TRUE(o->text_bounds.intersects(c.ink));
    }
    f->angle = 0;
    o->text = "";
    o->set_text("WWWW");
    // This switch is global, so it is set back right after painting to keep the outline out of
    // other tests.
    g_debug_skin_text = true;
    QImage out(200, 120, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    o->paint_text(&p, o->alignment, 0, 0, 0);
    p.end();
    g_debug_skin_text = false;
    // The outline follows text_bounds, so its top left pixel must be cyan.
    EXPECT_EQ(QColor(Qt::cyan), QColor(out.pixel(o->text_bounds.topLeft())));
}

// Texts are drawn once and blitted afterwards: every change of what decides their look must
// show on the next paint, as a freshly made object with the same settings paints it.
TEST(SkinObject, DrawnTextFollowsEveryChangeOfItsLook)
{
    Built b;
    tcGuiFont other("other");
    other.set_size(16);
    tcTestObject* o = add_test_object(b.bench, "o", 10, 10, 120, 30);
    o->set_font(b.bench.get_font(HBGUI_HFONT));
    // Centred on purpose: the width step below could not move left-aligned text.
    o->alignment = Qt::AlignTop | Qt::AlignHCenter;
    o->text_color = Qt::black;
    o->set_text("Level");
    float scale = 1;
    // Reads scale at call time, so the scale steps affect the changed object and the fresh one
    // alike.
    auto render = [&](tcGuiObject* obj)
    {
        QImage out(400, 160, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.scale(scale, scale);
        obj->paint_text(&p, obj->alignment, 0, 0, 0);
        return out;
    };
    int fresh_count = 0;
    // Makes an object that has never been painted, under a new name each time, and copies the
    // current settings into it. Its picture is the reference, because nothing drawn earlier can be
    // reused for it.
    auto fresh = [&]
    {
        tcTestObject* f =
            add_test_object(b.bench, QString("f%1").arg(fresh_count++).toUtf8().constData(), 0, 0, 1, 1);
        f->inherit(o);
        f->layout_text(f->alignment);
        return render(f);
    };

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    // The steps add up: each starts from the state the one before left. Some change a field
    // directly without a new layout, as the width and position steps do.
    const Step steps[] = {
        {"text", [&] { o->set_text("Gain"); }},
        {"colour", [&] { o->text_color = Qt::red; }},
        {"font", [&] { o->set_font(&other); }},
        {"font record changed", [&] { other.set_size(24); }},
        {"width of a centred line", [&] { o->w = 220; }},
        {"position", [&] { o->x += 7; }},
        {"text box",
         [&]
         {
             o->text_w = 100;
             o->text_h = 30;
             o->layout_text(o->alignment);
         }},
        {"text box width",
         [&]
         {
             o->text_w = 160;
             o->layout_text(o->alignment);
         }},
        {"scale", [&] { scale = 2; }},
        {"fractional scale", [&] { scale = 1.5f; }},
    };
    QImage before = render(o);
    EXPECT_EQ(fresh(), before);
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        s.change();
        const QImage now = render(o);
        // Makes sure the step has a visible effect. Without it, a step that changes nothing would
        // pass the next check for no reason.
        EXPECT_NE(before, now);
        EXPECT_EQ(fresh(), now);
        before = now;
    }
}

// The blitted text is the text drawn in place.
TEST(SkinObject, DrawnTextMatchesDirectDrawing)
{
    Built b;
    tcTestObject* o = add_test_object(b.bench, "o", 13, 9, 150, 30);
    o->set_font(b.bench.get_font(HBGUI_HFONT));
    o->text_color = QColor(30, 60, 200);
    const QString text = "jWide gain 12.5 dBf"; // glyphs that reach past their advances
    o->set_text(text.toUtf8().constData());
    tcGuiFont italic("italic");
    // Size 18 means 15 pixels. Slanted glyphs lean out of their cells, which shows whether the
    // drawn image leaves room for them.
    italic.set_size(18);
    italic.set_italic(true);
    struct Case
    {
        tcGuiFont* font;
        float scale;
    };
    const Case cases[] = {{b.bench.get_font(HBGUI_HFONT), 1.0f},
                          {b.bench.get_font(HBGUI_HFONT), 2.0f},
                          {b.bench.get_font(HBGUI_HFONT), 1.5f},
                          {&italic, 1.0f},
                          {&italic, 2.0f}};
    for (const Case& c : cases)
    {
        const float scale = c.scale;
        // The text stays the same, so only font and scale differ between the cases.
        o->set_font(c.font);
        SCOPED_TRACE(QString("scale %1, %2").arg(scale).arg(c.font->name).toStdString());
        QImage cached(400, 120, QImage::Format_RGB32), direct(400, 120, QImage::Format_RGB32);
        cached.fill(Qt::white);
        direct.fill(Qt::white);
        {
            // The painter has a block of its own, so it is finished before the pixels are read.
            QPainter p(&cached);
            p.scale(scale, scale);
            o->paint_text(&p, o->alignment, 0, 0, 0);
        }
        {
            QPainter p(&direct);
            p.scale(scale, scale);
            p.setFont(*o->qfont);
            p.setPen(o->text_color);
            // The object's rectangle, flags, font and colour are given to Qt directly, which makes
            // this the reference picture.
            p.drawText(QRect(13, 9, 150, 30), o->text_flags | o->alignment, text);
        }
        int worst = 0, inked = 0;
        for (int y = 0; y < cached.height(); y++)
            for (int x = 0; x < cached.width(); x++)
            {
                const QColor c(cached.pixel(x, y)), d(direct.pixel(x, y));
                // Keeps the largest difference found in one colour channel over the whole image,
                // so a single wrong pixel is enough to fail.
                worst = std::max({worst, std::abs(c.red() - d.red()), std::abs(c.green() - d.green()),
                                  std::abs(c.blue() - d.blue())});
                // Counts what the direct drawing inked. Two blank images would match perfectly and
                // prove nothing.
                inked += d != QColor(Qt::white);
            }
        EXPECT_GT(inked, 50);
        EXPECT_LE(worst, 8); // blending through the image may round differently
    }
}
