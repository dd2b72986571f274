// List boxes and radio groups.
#include "controls_fixture.h"

#include "skin/tc_gui_list_box.h"
#include "skin/tc_gui_radio_group.h"

namespace
{
// The row font has a spacing of 10, so a list 40 high shows four rows. Radio items are placed
// relative to their group: r_b at y 20 in a group at y 100 lies at 120. The third item has its own
// six-section image instead of the group's two-section one.
const QByteArray k_skin = R"(
<font id="rowfont" size="14" space="10"/>
<image id="radio2" file="radio2.png" sections="2"/>
<image id="radio6" file="radio6.png" sections="6"/>
<listbox id="single"><position x="10" y="20" w="80" h="40"/><item font="rowfont"/></listbox>
<listbox id="multi" type="MULTI"><position x="100" y="20" w="80" h="40"/><item font="rowfont"/></listbox>
<listbox id="dbl"><position x="200" y="20" w="80" h="40"/><item font="rowfont"/><mode sclickable="0"/></listbox>
<radiogroup id="rg"><position x="10" y="100"/><bitmap item="radio2"/>
  <item id="r_a" x="0" y="0" value="A"/>
  <item id="r_b" x="0" y="20" value="B"/>
  <item id="r_c" x="0" y="40" image="radio6"/>
</radiogroup>
<radiogroup id="empty"><position x="200" y="100"/></radiogroup>
)";
const QStringList k_strips = {"radio2:10:10:2", "radio6:10:10:6"};

struct ListRadioTest : ::testing::Test
{
    tsCtlSkin s{k_skin, k_strips};
    void SetUp() override { ASSERT_EQ(0, s.build_result); }
    // Fills in five items, one more than the four visible rows, and attaches both callbacks. A
    // single-selection list logs "v id row", a multiple one "i id row state".
    tcGuiListbox* list(const char* name, int id)
    {
        tcGuiListbox* l = s.get<tcGuiListbox>(name, id);
        for (const char* t : {"one", "two", "three", "four", "five"})
            l->items.append(tsListItem{t, false});
        l->select_cb = tsCallLog::value;
        l->item_cb = tsCallLog::item;
        return l;
    }
    // Each item gets its own control id here, because the group reports the chosen item's id
    // rather than its position.
    tcGuiRadioGroup* group()
    {
        tcGuiRadioGroup* g = s.get<tcGuiRadioGroup>("rg", 30);
        g->value_cb = tsCallLog::value;
        s.get<tcGuiRadioItem>("r_a", 31);
        s.get<tcGuiRadioItem>("r_b", 32);
        s.get<tcGuiRadioItem>("r_c", 33);
        return g;
    }
};
} // namespace

// The row is the distance from the list's top divided by the spacing: y 45 is 25 below the top at
// 20, hence row 2, and y 58 is row 3. Clicking the selected row again is silent and does not
// deselect it.
TEST_F(ListRadioTest, SingleListSelectsByClickAndDeselectsOnlyByTheOwner)
{
    tcGuiListbox* l = list("single", 2);
    EXPECT_EQ(4, l->rows);
    s.click(20, 25); // row 0
    s.click(20, 45); // row 2
    s.click(20, 45); // already selected
    s.click(20, 58); // row 3
    EXPECT_EQ("v 2 0, v 2 2, v 2 3", s.log.joined());
    s.log.clear();
    // The last argument decides whether the callback runs. With false the selection changes but
    // the log stays empty.
    l->set_selected(1, true, false); // the owner's quiet form
    EXPECT_EQ(1, l->selected);
    l->set_selected(3, true, true);
    EXPECT_EQ("v 2 3", s.log.joined());
    s.log.clear();
    l->set_selected(1, false, true); // not the selected one: nothing
    l->set_selected(3, false, true);
    // Row 9 is past the five items and is ignored, so the log holds only the -1 from deselecting
    // row 3 on the line before.
    l->set_selected(9, true, true);
    EXPECT_EQ("v 2 -1", s.log.joined());
    EXPECT_EQ(-1, l->selected);
}

TEST_F(ListRadioTest, MultiListTogglesItemsAndDisabledListIgnoresClicks)
{
    tcGuiListbox* l = list("multi", 3);
    s.click(110, 25);
    s.click(110, 35);
    // A second click on row 0 clears it, reported with state 0, and row 1 keeps its mark.
    s.click(110, 25);
    EXPECT_EQ("i 3 0 1, i 3 1 1, i 3 0 0", s.log.joined());
    s.log.clear();
    l->disable_state = 1;
    s.click(110, 45);
    EXPECT_EQ("", s.log.joined());
    s.bench->refuse = 1; // the list box asks only its disable state
    l->disable_state = 0;
    s.click(110, 45);
    EXPECT_EQ("i 3 2 1", s.log.joined());
    EXPECT_TRUE(s.bench->access_asked.isEmpty());
}

TEST_F(ListRadioTest, ListWithoutSingleClickWaitsForADoubleClick)
{
    list("dbl", 4);
    // With sclickable set to 0 a single click reports nothing, and the double click selects the
    // row under the pointer.
    s.click(210, 25);
    EXPECT_EQ("", s.log.joined());
    s.dclick(210, 25);
    EXPECT_EQ("v 4 0", s.log.joined());
}

TEST_F(ListRadioTest, RadioGroupSelectsItsFirstItemAtCreateAndPlacesItems)
{
    tcGuiRadioGroup* g = group();
    tcGuiRadioItem* a = s.get<tcGuiRadioItem>("r_a", 31);
    tcGuiRadioItem* b = s.get<tcGuiRadioItem>("r_b", 32);
    EXPECT_EQ("r_a", g->selected_name.to_qstring());
    EXPECT_TRUE(a->selected);
    // The item's rectangle is absolute: the group's (10, 100) plus its own offset (0, 20), with
    // the size of one image section.
    EXPECT_EQ(QRect(10, 120, 10, 10), b->obj_rect);
    EXPECT_EQ(15, b->text_x); // half an item width right of the image
    EXPECT_EQ(g, b->get_parent());
    EXPECT_EQ("", s.log.joined());
    // A group without items only draws a warning. The build itself still succeeds, as SetUp has
    // already checked.
    EXPECT_TRUE(
        s.bench->messages.join("\n").contains("WARNING: Radio group \"empty\" has no defined radio items."));
}

TEST_F(ListRadioTest, ClickingAnotherItemReportsItsControlIdOnce)
{
    tcGuiRadioGroup* g = group();
    s.click(15, 105); // the selected one
    // The logged value is 32, the control id of r_b. The repeated click finds it already selected
    // and adds nothing.
    s.click(15, 125);
    s.click(15, 125);
    EXPECT_EQ("v 30 32", s.log.joined());
    EXPECT_EQ("r_b", g->selected_name.to_qstring());
    EXPECT_FALSE(s.get<tcGuiRadioItem>("r_a", 31)->selected);

    s.log.clear();
    // An item is chosen on release, and only if the pointer is still over it. The refused access
    // and the disabled group below must block r_c as well, so the log stays empty through all
    // three attempts.
    s.press(15, 145);
    s.move(100, 280);
    s.release(100, 280); // released outside
    s.bench->refuse = 1;
    s.click(15, 145);
    s.bench->refuse = 0;
    g->disable_state = 1;
    s.click(15, 145);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(ListRadioTest, OwnerSetsOrClearsTheSelectionWithoutCallback)
{
    tcGuiRadioGroup* g = group();
    tcGuiRadioItem* c = s.get<tcGuiRadioItem>("r_c", 33);
    // Selecting r_c clears r_a, which keeps at most one item of the group selected.
    g->set_selected(c);
    EXPECT_TRUE(c->selected);
    EXPECT_FALSE(s.get<tcGuiRadioItem>("r_a", 31)->selected);
    EXPECT_EQ(3, c->section()); // six sections: the check-box look
    // Null leaves the group with no current item and an empty name. A later click must still work
    // from that state and report as usual.
    g->set_selected(nullptr);
    EXPECT_EQ(nullptr, g->current());
    EXPECT_EQ("", g->selected_name.to_qstring());
    EXPECT_EQ("", s.log.joined());
    s.click(15, 145);
    EXPECT_EQ("v 30 33", s.log.joined());
}

TEST_F(ListRadioTest, ItemSectionsByStripLength)
{
    tcGuiRadioGroup* g = group();
    tcGuiRadioItem* a = s.get<tcGuiRadioItem>("r_a", 31);
    tcGuiRadioItem* b = s.get<tcGuiRadioItem>("r_b", 32);
    // On a two-section strip, section 1 is the selected look and section 0 the other. Both pixels
    // lie two in from an item's top left corner.
    EXPECT_EQ(ctl_section_color(1).rgb(), s.grab().pixel(12, 102));
    EXPECT_EQ(ctl_section_color(0).rgb(), s.grab().pixel(12, 122));
    g->set_selected(b);
    EXPECT_EQ(0, a->section());
    EXPECT_EQ(ctl_section_color(1).rgb(), s.grab().pixel(12, 122));
    g->hide(); // the group hides its items
    // Hiding the group clears the item's own visible flag, so its selected image must be gone from
    // the next picture.
    EXPECT_FALSE(b->visible);
    EXPECT_NE(ctl_section_color(1).rgb(), s.grab().pixel(12, 122));
}

TEST(RadioGroupFrame, GroupTakesTheSizeOfItsChildFrameEvenFromTheFrameImage)
{
    tsCtlSkin s(R"(
<image id="back" file="back.png"/>
<radiogroup id="g"><position x="5" y="5"/><frame image="back"/><item id="only"/></radiogroup>
)",
                {"back:70:30:1"});
    ASSERT_EQ(0, s.build_result);
    tcGuiRadioGroup* g = s.get<tcGuiRadioGroup>("g");
    // The skin gives the group a position but no size, so the 70 by 30 comes from the frame image.
    EXPECT_EQ(QRect(5, 5, 70, 30), g->obj_rect);
    EXPECT_EQ("only", g->selected_name.to_qstring());
    EXPECT_EQ(ctl_section_color(0).rgb(), s.grab().pixel(60, 30)); // the frame painted behind
}
