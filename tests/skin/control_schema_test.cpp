// The skin file rows of the controls, and frames and labels as they paint.
#include "controls_fixture.h"

#include "skin/tc_gui_button.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_font.h"
#include "skin/tc_gui_frame.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_label.h"
#include "skin/tc_gui_list_box.h"
#include "skin/tc_gui_radio_group.h"
#include "skin/tc_gui_slider.h"

// Each test loads its own small skin through the fixture, requires a build result of 0 and then
// looks at what became of the rows. The first reads the fields the attributes ended in, including
// repeated, inherited and out-of-range values. The second follows nested objects to the parent
// that holds them, and the third samples painted pixels.
TEST(ControlSchema, PropertiesReachTheirWidgets)
{
    tsCtlSkin s(R"(
<image id="img" file="img.png" sections="3"/>
<font id="big" size="20" space="14"/>
<button id="b"><bitmap image="img"/><mode autorepeat="1"/><mode autorepeat="0"/></button>
<knob id="k1" type="RING_PAN"><position x="5" y="6"/><bitmap kimage="img" limage="img"/></knob>
<knob id="k2" inherit="k1" type="BOGUS"><position x="50"/></knob>
<slider id="sl" direction="horz"><bitmap rail="img" thumb="img"/></slider>
<slider id="sl2" direction="diagonal"/>
<combo id="c"><item font="big"/><drop rows="0" font="big"/>
  <mode type="DROP" reverse="1" autoroll="1" editable="" units="Hz" dlgregexp="\d+" dclickable="0"/>
  <color fg="FF0000" bg_rail="00FF00"/></combo>
<listbox id="l" type="MULTI"><item font="big"/><mode sclickable="0"/><color bg_select="0000FF"/></listbox>
<display id="d"><text maxchars="300" pad="0"/><mode marquee="1" editable="x" dclickable="1" units="dB"/>
  <color bg="TRANSPARENT" bg_error="110000" frame="00FF00"/></display>
<frame id="f" color="00FF00" fill="0" radius="-3" border="2" vgrad="0.0,FF0000;1.0,0000FF" image="img"/>
)",
                {"img:10:10:3"});
    ASSERT_EQ(0, s.build_result);
    tcGuiButton* b = s.get<tcGuiButton>("b");
    // Both mode rows are applied in order, so the later autorepeat="0" overrides the earlier 1.
    EXPECT_FALSE(b->animate);
    EXPECT_TRUE(b->image);

    tcGuiKnob* k2 = s.get<tcGuiKnob>("k2");
    EXPECT_EQ(RING_PAN, k2->ring_type); // inherited; the bogus type changed nothing
    // Inheriting shares the image object: both knobs hold the same pointer.
    EXPECT_EQ(s.get<tcGuiKnob>("k1")->limage, k2->limage);
    EXPECT_EQ(50, k2->x);
    // The position row of k2 gives only x, so y keeps the 6 inherited from k1.
    EXPECT_EQ(6, k2->y);

    tcGuiSlider* sl = s.get<tcGuiSlider>("sl");
    EXPECT_TRUE(sl->horizontal);
    EXPECT_TRUE(sl->thumb && sl->rail);
    // An unknown direction leaves the slider vertical.
    EXPECT_FALSE(s.get<tcGuiSlider>("sl2")->horizontal);

    tcGuiCombo* c = s.get<tcGuiCombo>("c");
    EXPECT_EQ(COMBO_DROP, c->type);
    // autoroll arrives as animate. An empty editable counts as on, as does the "x" on the display
    // below.
    EXPECT_TRUE(c->reverse && c->animate && c->editable);
    EXPECT_FALSE(c->dclickable);
    EXPECT_EQ("Hz", c->units.to_qstring());
    // The skin sits in a raw string, so its single backslash needs escaping only here.
    EXPECT_EQ("\\d+", c->pattern.to_qstring());
    EXPECT_EQ(1, c->rows); // 0 rows would leave no list
    EXPECT_TRUE(s.bench->messages.join("\n").contains("WARNING: Drop-down rows 0"));
    EXPECT_EQ(QColor(255, 0, 0), c->colors.fg);
    EXPECT_EQ(QColor(0, 255, 0), c->colors.bg_rail);
    EXPECT_TRUE(c->list_font && c->list_font->name == "big"); // from "drop"; the "item" was ignored

    tcGuiListbox* l = s.get<tcGuiListbox>("l");
    EXPECT_EQ(LISTBOX_MULTI, l->mode);
    EXPECT_FALSE(l->sclickable);
    // The row height equals the font's space of 14, not its size of 20.
    EXPECT_EQ(14, l->row_h);
    EXPECT_EQ(QColor(0, 0, 255), l->colors.bg_select);

    tcGuiDisplay* d = s.get<tcGuiDisplay>("d");
    // 300 - 256 = 44.
    EXPECT_EQ(44, d->max_chars); // kept in 8 bits
    EXPECT_EQ(44, d->visible_chars);
    EXPECT_FALSE(d->pad);
    EXPECT_TRUE(d->animate && d->editable && d->dclickable);
    EXPECT_TRUE(d->bg_transparent);
    // Each colour has its own transparency flag; only bg was given as TRANSPARENT.
    EXPECT_FALSE(d->error_bg_transparent);
    EXPECT_FALSE(d->frame_transparent);
    EXPECT_EQ(QColor(0x11, 0, 0), d->error_bg);

    tcGuiFrame* f = s.get<tcGuiFrame>("f");
    EXPECT_FALSE(f->fill);
    // The negative radius -3 ends as 0.
    EXPECT_EQ(0, f->radius);
    EXPECT_EQ(2, f->border);
    EXPECT_EQ("0.0,FF0000;1.0,0000FF", f->vgrad_stops.to_qstring());
    // Three sections of 10 pixels side by side make 30 by 10.
    EXPECT_EQ(QSize(30, 10), f->obj_rect.size()); // the whole image, not a section
}

TEST(ControlSchema, NestedFramesAndLabelsAttachToTheirEnclosingObject)
{
    tsCtlSkin s(R"(
<label id="outer"><position x="100" y="100"/>
  <frame id="fr" color="FF0000"><position x="2" y="3" w="20" h="10"/>
    <label id="inner"><position x="1" y="1"/><text value="x"/></label>
  </frame>
</label>
<frame id="top"><position w="5" h="5"/></frame>
<radiogroup id="g"><item id="it"/><item id="top"/></radiogroup>
)");
    ASSERT_EQ(0, s.build_result);
    tcGuiLabel* outer = s.get<tcGuiLabel>("outer");
    // Nested objects are found under a path with one generated anonymous_N part for each enclosing
    // object.
    tcGuiObject* fr = s.bench->find_object("anonymous_1::fr");
    tcGuiObject* inner = s.bench->find_object("anonymous_1::anonymous_2::inner");
    ASSERT_TRUE(fr && inner);
    EXPECT_EQ(fr, outer->child_frame);
    // The inner label belongs to the frame directly around it, not to the outer label as well.
    EXPECT_TRUE(outer->child_labels.isEmpty());
    EXPECT_EQ(QList<tcGuiObject*>{inner}, fr->child_labels);

    // the child frame paints at the label's position plus its own, even while hidden itself
    fr->hide();
    // 100 + 2 and 100 + 3 put the frame's corner at (102, 103), so this pixel lies two in from
    // each edge.
    EXPECT_EQ(qRgb(255, 0, 0), s.grab().pixel(104, 105));

    // radio items are named without the container path; an item whose name belongs to
    // another kind of object is skipped
    tcGuiRadioGroup* g = s.get<tcGuiRadioGroup>("g");
    // Only "it" counts, since "top" is already the name of a frame.
    EXPECT_EQ(1, g->items.count());
    EXPECT_TRUE(s.bench->find_object("it"));
    EXPECT_EQ(nullptr, s.bench->find_object("anonymous_4::it"));
    EXPECT_TRUE(s.bench->messages.join("\n").contains("WARNING: \"top\""));
}

TEST(ControlSchema, FrameOutlineGradientAndFill)
{
    tsCtlSkin s(R"(
<frame id="outline" color="00FF00" fill="0" border="2"><position x="10" y="10" w="40" h="20"/></frame>
<frame id="both" vgrad="0.0,FF0000;1.0,0000FF" hgrad="0.0,00FF00;1.0,00FF00"><position x="60" y="10" w="40" h="40"/></frame>
<frame id="solid" color="808000"><position x="110" y="10" w="20" h="20"/></frame>
<frame id="stray" vgrad="x;-2,FF0000;5,0000FF;1,2,3"><position x="140" y="10" w="20" h="20"/></frame>
)");
    ASSERT_EQ(0, s.build_result);
    QImage img = s.grab();
    // The border of 2 covers x 10 and 11, and y 20 is halfway down the left side.
    EXPECT_EQ(qRgb(0, 255, 0), img.pixel(10, 20));     // the outline
    // The middle of the frame keeps the white that grab() fills the image with.
    EXPECT_EQ(qRgb(255, 255, 255), img.pixel(30, 20)); // not filled
    // The frame spans y 10 to 49, so these samples lie one pixel inside each end. The colours
    // there are already slightly blended, hence thresholds instead of exact values.
    QColor top(img.pixel(80, 11)), bottom(img.pixel(80, 48));
    EXPECT_GT(top.red(), 200); // the vertical gradient wins
    EXPECT_GT(bottom.blue(), 200);
    // The horizontal gradient is green throughout, so painting it would push this value up to 255.
    EXPECT_LT(top.green(), 40);
    // Without a fill attribute the frame is filled with its colour.
    EXPECT_EQ(qRgb(0x80, 0x80, 0), img.pixel(120, 20));
    QColor stray_top(img.pixel(150, 10));
    // Position -2 counts as 0 and 5 as 1, so the first row is nearly pure red. The entries "x" and
    // "1,2,3" are not position and colour pairs, and the top stays red with them in the list.
    EXPECT_GT(stray_top.red(), 200); // positions outside 0..1 pulled to the ends
}
