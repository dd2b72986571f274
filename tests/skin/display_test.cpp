// Displays: shown text, marquee, colours by error state, and the value-entry dialog.
#include "controls_fixture.h"

#include "skin/tc_display_edit_dlg.h"
#include "skin/tc_gui_display.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace
{
// Builds four displays from a small skin and checks what they show, draw and report. The fixture
// loads the skin anew for each test. Text checks read the shown string after set_text or after
// ticks, and colour checks read pixels of a grabbed picture. Entry checks queue the dialog's
// answer first, then double-click, and compare the callback log. The last test drives the entry
// dialog on its own, without a display.
const QByteArray k_skin = R"(
<display id="d"><position x="10" y="10" w="60" h="14"/><text maxchars="8"/>
  <color fg="FFFFFF" bg="000080"/><mode marquee="1" editable="1" units="dB" dclickable="1"/></display>
<display id="nopad"><position x="10" y="40" w="60" h="14"/><text pad="0"/></display>
<display id="framed"><position x="100" y="40" w="40" h="14"/><color frame="00FF00" bg="TRANSPARENT"/></display>
<display id="clear"><position x="150" y="40" w="40" h="14"/><color frame="TRANSPARENT"/></display>
)";

struct DisplayTest : ::testing::Test
{
    tsCtlSkin s{k_skin};
    tcGuiDisplay* d = nullptr;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a skin
        // that failed to build.
        ASSERT_EQ(0, s.build_result);
        // The 3 given here is the number that appears in the logged callbacks, as in "c 3".
        d = s.get<tcGuiDisplay>("d", 3);
    }
    // Runs the next modal dialog: types text and presses "Ok", or cancels when text is null.
    void answer_dialog(const char* text)
    {
        // Must be called before the double-click: the timer fires from the event loop that the
        // modal dialog runs, while the double-click call is still waiting for it.
        QTimer::singleShot(0,
                           [text]
                           {
                               auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                               ASSERT_TRUE(dlg);
                               if (!text)
                               {
                                   dlg->reject();
                                   return;
                               }
                               auto* edit = dlg->findChild<QLineEdit*>();
                               ASSERT_TRUE(edit);
                               // setText bypasses the line edit's validator, so this sets text
                               // without testing which keys are accepted.
                               edit->setText(QString::fromUtf8(text));
                               dlg->accept();
                           });
    }
};
} // namespace

TEST_F(DisplayTest, ShownTextIsCutOrPadded)
{
    tcGuiDisplay* np = s.get<tcGuiDisplay>("nopad");
    struct
    {
        tcGuiDisplay* disp;
        const char* text;
        const char* shown;
    } cases[] = {
        {d, "12.5", "12.5    "}, {d, "", "        "},           {d, "123456789AB", "12345678"},
        {np, "12.5", "12.5"},    {np, "123456789", "12345678"},
    };
    for (const auto& c : cases)
    {
        c.disp->animate = false;
        c.disp->set_text(c.text);
        EXPECT_EQ(c.shown, c.disp->shown.to_qstring()) << c.text;
    }
}

TEST_F(DisplayTest, MarqueeScrollsOneCharacterEveryTwoTicksAndWraps)
{
    // The period is the 12 characters plus a 7 character gap, two spaces, three dots and two
    // spaces. The first tick already moves the text, so after n ticks the position is (n + 1) / 2
    // rounded down, modulo 19: 5 ticks give 3 and 23 give 12.
    d->set_text("ABCDEFGHIJKL"); // 12 characters, period 19
    QStringList seen;
    for (int i = 0; i < 5; i++)
    {
        s.ticks(1);
        seen << d->shown.to_qstring();
    }
    EXPECT_EQ(QStringList({"BCDEFGHI", "BCDEFGHI", "CDEFGHIJ", "CDEFGHIJ", "DEFGHIJK"}), seen);
    s.ticks(18); // position 12 after 23 ticks
    EXPECT_EQ(12, d->marquee_pos);
    EXPECT_EQ("  ...  A", d->shown.to_qstring());
    s.ticks(14); // position 19, after 37 ticks, wraps to 0
    EXPECT_EQ(0, d->marquee_pos);
    EXPECT_EQ("ABCDEFGH", d->shown.to_qstring());

    d->set_text("SHORT"); // fits: never scrolls
    s.ticks(10);
    EXPECT_EQ("SHORT   ", d->shown.to_qstring());
    EXPECT_EQ(0, d->marquee_pos);
}

TEST_F(DisplayTest, ColoursFollowTheErrorState)
{
    d->set_text("X");
    struct
    {
        // States 1 and 2 replace the skin's own 000080 background with black; 5 has no colours of
        // its own and looks like 0.
        int state;
        QRgb bg;
    } cases[] = {{0, qRgb(0, 0, 128)}, {1, qRgb(0, 0, 0)}, {2, qRgb(0, 0, 0)}, {5, qRgb(0, 0, 128)}};
    for (const auto& c : cases)
    {
        d->set_error_state(c.state);
        EXPECT_EQ(c.bg, s.grab().pixel(12, 12)) << c.state;
    }
    // the error colour reaches the text: some pixel of the box is drawn in it
    d->set_text("########");
    d->set_error_state(1);
    QImage img = s.grab();
    bool red = false;
    for (int px = 10; px < 70 && !red; px++)
        for (int py = 10; py < 24 && !red; py++)
        {
            QColor px_color(img.pixel(px, py));
            red = px_color.red() > 150 && px_color.green() < 40 && px_color.blue() < 40;
        }
    EXPECT_TRUE(red);
    // Error state 1 is still set, so the background is black and a leftover glyph pixel would
    // stand out in the scan of the whole box.
    d->disable_state = 2; // background stays, text goes
    img = s.grab();
    for (int px = 10; px < 70; px++)
        for (int py = 10; py < 24; py++)
            ASSERT_EQ(qRgb(0, 0, 0), img.pixel(px, py));
}

TEST_F(DisplayTest, FrameOutlineGrowsTheBoxOnlyWhenNotTransparent)
{
    tcGuiDisplay* framed = s.get<tcGuiDisplay>("framed");
    tcGuiDisplay* clear = s.get<tcGuiDisplay>("clear");
    // The outline adds one pixel on each side: 100,40 sized 40 x 14 becomes 99,39 sized 42 x 16.
    // Its outermost columns are therefore 99 and 99 + 42 - 1 = 140, the ones sampled below.
    EXPECT_EQ(QRect(99, 39, 42, 16), framed->obj_rect);
    EXPECT_EQ(QRect(150, 40, 40, 14), clear->obj_rect);
    QImage img = s.grab();
    EXPECT_EQ(qRgb(0, 255, 0), img.pixel(99, 45));
    EXPECT_EQ(qRgb(0, 255, 0), img.pixel(140, 45));
    EXPECT_EQ(qRgb(255, 255, 255), img.pixel(120, 45)) << "transparent background";
    EXPECT_NE(qRgb(0, 0, 0), img.pixel(149, 45));
}

TEST_F(DisplayTest, DoubleClickOpensTheEntryDialogAndReportsTheText)
{
    d->text_cb = tsCallLog::text;
    d->click_cb = tsCallLog::click;
    answer_dialog("-1.5");
    s.dclick(20, 15);
    // The text callback comes before the click callback, and both carry the display's number.
    EXPECT_EQ("t 3 -1.5, c 3", s.log.joined());

    s.log.clear();
    answer_dialog(nullptr); // cancelled: only the click
    s.dclick(20, 15);
    answer_dialog(""); // empty text: only the click
    s.dclick(20, 15);
    EXPECT_EQ("c 3, c 3", s.log.joined());

    s.log.clear();
    // No answer is queued for the two double-clicks below, so a dialog that opened would have
    // nothing to close it. The refusal is lifted before disable_state is set, so that each
    // condition is tested alone.
    s.bench->refuse = 1;
    s.dclick(20, 15);
    s.bench->refuse = 0;
    d->disable_state = 1;
    s.dclick(20, 15);
    EXPECT_EQ("", s.log.joined());
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST(DisplayEditDlg, ValidatorTakesOnlyWhatCanMatchThePattern)
{
    tcDisplayEditDlg dlg(nullptr, "dB", tcGuiDisplay::k_default_pattern);
    EXPECT_EQ(QSize(95, 32), dlg.size());
    struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {{"-1.5", "-1.5"}, {".5", ".5"}, {"1a", "1"}, {"1.2.3", "1.23"}};
    for (const auto& c : cases)
    {
        dlg.edit->clear();
        // Keys are sent one at a time so that each passes the validator. In "1.2.3" the second dot
        // is dropped and the 3 still accepted, which leaves "1.23".
        QTest::keyClicks(dlg.edit, c.typed);
        EXPECT_EQ(c.kept, dlg.text()) << c.typed;
    }
}
