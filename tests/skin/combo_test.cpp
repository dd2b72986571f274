// Combos: ROLL and USER arrows, autoroll per tick, the DROP list, the entry dialog.
#include "controls_fixture.h"

#include "skin/tc_combo_popup.h"
#include "skin/tc_gui_combo.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>

namespace
{
// Arrow strip: 7 sections of 10 x 20; the combos are 60 x 20, the strip at x 50..60 of each.
const QByteArray k_skin = R"(
<image id="arrows" file="arrows.png" sections="7"/>
<combo id="roll" type="ROLL"><position x="10" y="10" w="60"/><bitmap image="arrows"/></combo>
<combo id="rev"><position x="10" y="40" w="60"/><bitmap image="arrows"/><mode type="ROLL" reverse="1"/></combo>
<combo id="user"><position x="10" y="70" w="60"/><bitmap image="arrows"/><mode autoroll="1" editable="1"/></combo>
<combo id="drop" type="DROP"><position x="10" y="100" w="60"/><bitmap image="arrows"/><drop rows="4"/></combo>
)";

// Builds the four combos anew for each test, so selections, roll counters and open lists do not
// carry over.
struct ComboTest : ::testing::Test
{
    tsCtlSkin s{k_skin, {"arrows:10:20:7"}};
    // Fetches a combo, appends the given number of items and logs its reports as "v", the id and a
    // value. That value is the chosen index for ROLL and DROP combos, but a signed step for USER
    // combos, which therefore get no items here.
    tcGuiCombo* combo(const char* name, int id, int items)
    {
        tcGuiCombo* c = s.get<tcGuiCombo>(name, id);
        for (int i = 0; i < items; i++)
            c->items << QString("item %1").arg(i);
        c->select_cb = tsCallLog::value;
        return c;
    }
    void SetUp() override { ASSERT_EQ(0, s.build_result); }
};
} // namespace

// The skin gives only a width; the height of 20 and the arrow width of 10 come from one section of
// the strip. The negative text_y puts the caption above the box.
TEST_F(ComboTest, GeometryFromTheArrowStripAndCaptionAbove)
{
    tcGuiCombo* c = s.get<tcGuiCombo>("roll");
    EXPECT_EQ(10, c->arrow_w);
    EXPECT_EQ(20, c->h);
    EXPECT_EQ(-12, c->text_y);
    EXPECT_EQ(COMBO_ROLL, c->type);
    EXPECT_EQ(COMBO_USER, s.get<tcGuiCombo>("user")->type); // the default
}

// The upper half of the strip steps back and the lower half forwards; reverse swaps them. An index
// already at its end neither wraps nor reports, so seven clicks leave three reports.
TEST_F(ComboTest, RollArrowsStepTheIndexAndStopAtTheEnds)
{
    tcGuiCombo* c = combo("roll", 4, 3);
    tcGuiCombo* r = combo("rev", 5, 3);
    // Both start at the last item, 2, so the first click of each combo that would go forwards has
    // nowhere to go.
    c->set_index(2, false);
    r->set_index(2, false);
    EXPECT_EQ("", s.log.joined()); // the setter without notify
    s.click(65, 28);               // lower arrow at the last item
    s.click(65, 12);               // upper arrow
    s.click(65, 12);
    s.click(65, 12); // at the first item
    s.click(30, 12); // not on the strip
    s.click(65, 42); // reversed: upper steps forward, already at the end
    s.click(65, 58); // reversed lower steps back
    EXPECT_EQ("v 4 1, v 4 0, v 5 1", s.log.joined());
    EXPECT_EQ(0, c->selected);

    s.log.clear();
    s.bench->refuse = 1;
    s.click(65, 28);
    // The combo is disabled before the refusal is lifted, so the second click is stopped by the
    // disabled state alone.
    c->disable_state = 1;
    s.bench->refuse = 0;
    s.click(65, 28);
    EXPECT_EQ("", s.log.joined());
}

// A USER combo keeps no index and reports steps, -1 for the upper arrow and 1 for the lower. While
// the arrow is held, autoroll counts ticks and enlarges the step as the count grows.
TEST_F(ComboTest, UserArrowReportsStepsAndAutorollAccelerates)
{
    tcGuiCombo* u = combo("user", 6, 0);
    s.click(65, 72);
    EXPECT_EQ("v 6 -1", s.log.joined());

    s.log.clear();
    s.press(65, 88); // held on the lower arrow
    QStringList per_tick;
    for (int t = 1; t <= 26; t++)
    {
        // Clearing before each tick leaves only that tick's report, and also drops anything the
        // press itself might have logged.
        s.log.clear();
        s.ticks(1);
        per_tick << s.log.joined();
    }
    QStringList expected;
    // Ticks 1 to 4 are silent, 5 to 14 step by 1, 15 to 24 by 5, and from 25 on by 10.
    for (int t = 1; t <= 26; t++)
        expected << (t < 5 ? QString() : QString("v 6 %1").arg(t < 15 ? 1 : t < 25 ? 5 : 10));
    EXPECT_EQ(expected, per_tick);
    s.log.clear();
    s.release(65, 88); // the roll has stepped: the release adds nothing
    EXPECT_EQ("", s.log.joined());

    s.press(65, 72); // dragged off the strip the roll stops, back on it restarts
    // Ticks 5 and 6 of this hold each step once, which gives the two reports that are still alone
    // after ten ticks off the strip.
    s.ticks(6);
    s.move(200, 200);
    s.ticks(10);
    EXPECT_EQ("v 6 -1, v 6 -1", s.log.joined());
    s.move(65, 72);
    // Counting began again at the return, so four ticks are one short of the first step and the
    // log still has two lines.
    s.ticks(4);
    EXPECT_EQ(2, s.log.lines.size());
    s.release(65, 72); // roll counter 4: a release click still steps
    EXPECT_EQ("v 6 -1, v 6 -1, v 6 -1", s.log.joined());
    u->set_user_text("12 dB");
    EXPECT_EQ("12 dB", u->user_text.to_qstring());
}

// The section is 0 at rest, 1 with the pointer on the upper arrow, 2 on the lower and 3 while the
// upper one is held. Moves without a button count as hover. The sampled pixel (62, 15) is inside
// the strip, which begins at x 60.
TEST_F(ComboTest, ArrowSectionShowsHoverAndHold)
{
    tcGuiCombo* c = combo("roll", 4, 3);
    s.move(65, 12, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(1, c->arrow_section());
    EXPECT_EQ(ctl_section_color(1).rgb(), s.grab().pixel(62, 15));
    s.move(65, 28, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(2, c->arrow_section());
    s.press(65, 12);
    EXPECT_EQ(3, c->arrow_section());
    EXPECT_EQ(ctl_section_color(3).rgb(), s.grab().pixel(62, 15));
    s.release(65, 12);
    s.move(300, 280, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(0, c->arrow_section());
}

TEST_F(ComboTest, DropListScrollsAndReportsTheChosenItem)
{
    tcGuiCombo* d = combo("drop", 7, 10);
    s.click(65, 110);
    ASSERT_TRUE(d->popup);
    // The test goes on using this pointer after the list has closed and opened again, so closing
    // must hide the popup and not delete it.
    tcComboPopup* p = d->popup;
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->scrolls);
    // Four rows of 20 pixels, as wide as the combo. Ten items do not fit, which is why the list
    // scrolls.
    EXPECT_EQ(QSize(60, 80), p->size());

    // drag the thumb to the end of its rail: items 6 to 9 show
    auto send = [p](QEvent::Type t, int x, int y, Qt::MouseButton b, Qt::MouseButtons held)
    {
        QMouseEvent e(t, QPointF(x, y), b, held, Qt::NoModifier);
        QApplication::sendEvent(p, &e);
    };
    send(QEvent::MouseButtonPress, 55, 5, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 55, 200, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 55, 200, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(60, p->thumb_pos);
    // The last possible first row is 10 - 4 = 6. The pointer is dragged far below the list, but
    // the position stops at the end.
    EXPECT_EQ(6, p->first);
    EXPECT_EQ("", s.log.joined());

    // y 45 falls in row 45 / 20 = 2, and with the list scrolled to 6 that is item 8.
    send(QEvent::MouseMove, 20, 45, Qt::NoButton, Qt::NoButton); // row 2: item 8
    send(QEvent::MouseButtonPress, 20, 45, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ("v 7 8", s.log.joined());

    // choosing the selected item again reports nothing
    s.click(65, 110);
    // The list opens at the top again although item 8 is selected, so row 0 now means item 0.
    EXPECT_EQ(0, p->first);
    send(QEvent::MouseMove, 20, 5, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, 20, 5, Qt::LeftButton, Qt::LeftButton);
    // Makes item 0 the selection for certain; clearing the log then leaves only what the last
    // choice reports, which must be nothing.
    d->set_index(0, true);
    s.log.clear();
    s.click(65, 110);
    send(QEvent::MouseMove, 20, 5, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, 20, 5, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ("", s.log.joined());
}

TEST(ComboDrop, HugeRowCountOfTheSkinGivesAListOfSaneHeight)
{
    // rows 2^24 of 200-pixel rows would overflow the list height
    tsCtlSkin s{R"(<image id="arrows" file="arrows.png" sections="7"/>
<combo id="drop" type="DROP"><position x="10" y="10" w="60"/><bitmap image="arrows"/><drop rows="16777216"/></combo>)",
                {"arrows:10:200:7"}};
    ASSERT_EQ(0, s.build_result);
    tcGuiCombo* d = s.get<tcGuiCombo>("drop", 7);
    d->items << "a"
             << "b";
    s.click(65, 20);
    ASSERT_TRUE(d->popup);
    // The row count is limited to 256, giving 51200 pixels. The limit applies to the rows of the
    // skin and not to the two items, since a short list keeps its empty rows.
    EXPECT_EQ(QSize(60, 256 * 200), d->popup->size());
    // Hiding the combo also closes its open list.
    d->hide();
}

// Two items in a list of four rows need no scrolling, but the height stays 4 * 20 = 80.
TEST_F(ComboTest, ShortDropListKeepsItsRowsWithoutAStrip)
{
    tcGuiCombo* d = combo("drop", 7, 2);
    s.click(65, 110);
    ASSERT_TRUE(d->popup);
    EXPECT_FALSE(d->popup->scrolls);
    EXPECT_EQ(QSize(60, 80), d->popup->size());
    QImage img(d->popup->size(), QImage::Format_ARGB32);
    d->popup->render(&img);
    // y 70 is in row 3, below the two items, so only the background can be seen there.
    EXPECT_EQ(qRgb(0, 0, 0), img.pixel(30, 70)); // an empty row in bg_list
    d->hide();
    EXPECT_FALSE(d->popup->isVisible());
}

// A double click opens the entry dialog only beside the arrows; on the strip it must not, since
// two quick steps would otherwise bring up a dialog.
TEST_F(ComboTest, DoubleClickLeftOfTheStripOpensTheEntryDialogOnly)
{
    tcGuiCombo* u = combo("user", 6, 0);
    u->text_cb = tsCallLog::text;
    s.dclick(65, 75); // on the strip: nothing
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    // The dialog is modal and holds up the double click below until it is closed. The timer is
    // therefore set first and fires inside the dialog's own event loop, where it fills in the text
    // and accepts.
    QTimer::singleShot(0,
                       []
                       {
                           auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                           ASSERT_TRUE(dlg);
                           dlg->findChild<QLineEdit*>()->setText("3.5");
                           dlg->accept();
                       });
    s.dclick(20, 75);
    EXPECT_EQ("t 6 3.5", s.log.joined());
}

// The popup is a widget of its own and gets no scaling from the painter, so its size and place
// must be converted: 60 * 2 = 120 wide, and rows of 20 * 1.5 = 30. Its corner is the combo's lower
// left, skin (10, 120), which is host (20, 180).
TEST_F(ComboTest, ScaledSkinOpensTheListAtHostPixels)
{
    tcGuiCombo* d = combo("drop", 7, 10);
    s.bench->set_scale(2.0f, 1.5f);
    s.click(130, 165); // skin (65, 110)
    ASSERT_TRUE(d->popup);
    EXPECT_EQ(QSize(120, 4 * 30), d->popup->size());
    EXPECT_EQ(s.host.mapToGlobal(QPoint(20, 180)), d->popup->frameGeometry().topLeft());
}

// The popup must work out the row from the press position itself and not rely on a row remembered
// from an earlier move.
TEST_F(ComboTest, PressWithoutAMoveTakesTheRowUnderIt)
{
    // A touch press arrives with no move before it.
    tcGuiCombo* d = combo("drop", 7, 10);
    struct Case
    {
        int y;
        const char* reported;
    };
    // Each row differs from the one chosen just before. Repeating a row would report nothing,
    // because the item would already be selected.
    for (const Case& c : {Case{45, "v 7 2"}, Case{5, "v 7 0"}, Case{65, "v 7 3"}})
    {
        SCOPED_TRACE(c.y);
        s.log.clear();
        // The press of the previous round closed the list, so each round opens it again.
        s.click(65, 110);
        ASSERT_TRUE(d->popup && d->popup->isVisible());
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(20, c.y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(d->popup, &e);
        EXPECT_FALSE(d->popup->isVisible());
        EXPECT_EQ(c.reported, s.log.joined());
    }
}

// The captions of combos and list boxes stand above them; they must be drawn inside their
// own bounds, or a repaint of the widget leaves them half drawn.
TEST(ChoiceCaption, CaptionInkLiesInsideItsBounds)
{
    // The controls stand at y 60 to leave room above them for the captions.
    tsCtlSkin s{R"(<image id="arrows" file="arrows.png" sections="7"/>
<combo id="drop" type="DROP"><position x="40" y="60" w="90" h="40"/><bitmap image="arrows"/>
  <text value="Combo caption"/></combo>
<listbox id="list"><position x="200" y="60" w="90" h="60"/><text value="List caption"/></listbox>
)",
                {"arrows:10:20:7"}};
    ASSERT_EQ(0, s.build_result);
    for (const char* name : {"drop", "list"})
    {
        SCOPED_TRACE(name);
        tcGuiObject* o = s.bench->find_object(name);
        ASSERT_TRUE(o);
        QImage out(400, 300, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        o->paint(&p);
        p.end();
        QRect ink;
        // Gathers the non-white pixels outside the control's box into one rectangle; the box is
        // left out because its own drawing is not part of the caption.
        for (int y = 0; y < out.height(); y++)
            for (int x = 0; x < out.width(); x++)
                if (!o->obj_rect.contains(x, y) && out.pixel(x, y) != QColor(Qt::white).rgb())
                    ink |= QRect(x, y, 1, 1);
        // If no caption were drawn at all, the containment check below would prove nothing.
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(o->text_bounds.contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
}

// Compares pictures instead of reading text. A new selection or text must change the box, and
// going back to the old one must give the same picture again, so nothing of the state in between
// may remain.
TEST_F(ComboTest, BoxTextFollowsTheSelectionAndTheUserText)
{
    tcGuiCombo* d = combo("drop", 7, 3);
    tcGuiCombo* u = s.get<tcGuiCombo>("user", 8);
    // Paints the combo alone on a white image and cuts out its box, so the caption above and the
    // neighbouring controls do not affect the comparison.
    auto box = [](tcGuiCombo* c)
    {
        QImage out(400, 300, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        c->paint(&p);
        p.end();
        return out.copy(c->obj_rect);
    };
    const QImage first = box(d);
    d->set_index(1, false);
    const QImage second = box(d);
    EXPECT_NE(first, second);
    d->set_index(0, false);
    EXPECT_EQ(first, box(d));

    u->set_user_text("12.5");
    const QImage a = box(u);
    u->set_user_text("-3.0");
    EXPECT_NE(a, box(u));
    u->set_user_text("12.5");
    EXPECT_EQ(a, box(u));
}
