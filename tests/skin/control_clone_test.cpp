// clone gives a new object of the same class, name and serial with the settings inherit copies.
#include "controls_fixture.h"

#include "skin/tc_gui_button.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_frame.h"
#include "skin/tc_gui_knombo.h"
#include "skin/tc_gui_nav_knob.h"
#include "skin/tc_gui_slider.h"

#include <memory>

// Loads one skin, clones seven of its controls onto a second bench and compares each copy with its
// source. The twin lambda does the work common to all classes: it finds the object by name, clones
// it, checks identity and bench, and hands the copy over. The test body then casts each copy to
// its class and checks the settings read from the skin text.
TEST(ControlClone, CopiesTheClassSettings)
{
    tsCtlSkin s(R"(
<image id="img" file="img.png" sections="2"/>
<button id="b"><position x="3" y="4"/><bitmap image="img"/><mode autorepeat="1"/></button>
<navknob id="nk" type="RING_Q"><bitmap kimage="img"/></navknob>
<knombo id="kb" type="RING_BAR"><bitmap limage="img"/></knombo>
<slider id="sl" direction="horz"><bitmap rail="img" thumb="img"/></slider>
<display id="d"><text maxchars="5" pad="0"/><mode units="dB" dclickable="1"/><color bg="TRANSPARENT"/></display>
<combo id="c"><mode type="ROLL" reverse="1"/><drop rows="6"/></combo>
<frame id="f" color="FF0000" fill="0" border="3" hgrad="0.0,000000;1.0,FFFFFF"/>
)",
                {"img:10:10:2"});
    ASSERT_EQ(0, s.build_result);
    // Declared before the clones, so it is destroyed after them and their bench pointer stays
    // valid while they are deleted.
    tcCtlBench other{QDir(s.dir.path())}; // clones land on another bench
    auto twin = [&](const char* name)
    {
        tcGuiObject* o = s.bench->find_object(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda
        // returns a value.
        EXPECT_TRUE(o) << name;
        tcGuiObject* c = o ? o->clone(&other) : nullptr;
        EXPECT_TRUE(c) << name;
        if (c)
        {
            EXPECT_EQ(o->type_code, c->type_code);
            EXPECT_EQ(o->serial, c->serial);
            EXPECT_EQ(o->name, c->name);
            EXPECT_EQ(&other, c->bench);
        }
        // The caller owns the clone; the unique_ptr deletes it when the test ends.
        return std::unique_ptr<tcGuiObject>(c);
    };
    auto b = twin("b");
    // The autorepeat attribute of the mode row arrives as animate.
    EXPECT_TRUE(static_cast<tcGuiButton*>(b.get())->image && b->animate);
    EXPECT_EQ(3, b->x);
    auto nk = twin("nk");
    EXPECT_EQ(RING_Q, static_cast<tcGuiNavKnob*>(nk.get())->ring_type);
    EXPECT_TRUE(static_cast<tcGuiNavKnob*>(nk.get())->kimage);
    auto kb = twin("kb");
    EXPECT_EQ(RING_BAR, static_cast<tcGuiKnombo*>(kb.get())->ring_type);
    auto sl = twin("sl");
    EXPECT_TRUE(static_cast<tcGuiSlider*>(sl.get())->horizontal);
    EXPECT_TRUE(static_cast<tcGuiSlider*>(sl.get())->rail && static_cast<tcGuiSlider*>(sl.get())->thumb);
    auto d = twin("d");
    tcGuiDisplay* dd = static_cast<tcGuiDisplay*>(d.get());
    EXPECT_EQ(5, dd->max_chars);
    EXPECT_FALSE(dd->pad);
    // TRANSPARENT in a colour attribute sets a flag of its own.
    EXPECT_TRUE(dd->dclickable && dd->bg_transparent);
    EXPECT_EQ("dB", dd->units.to_qstring());
    auto c = twin("c");
    tcGuiCombo* cc = static_cast<tcGuiCombo*>(c.get());
    EXPECT_EQ(COMBO_ROLL, cc->type);
    EXPECT_TRUE(cc->reverse);
    EXPECT_EQ(6, cc->rows);
    auto f = twin("f");
    tcGuiFrame* ff = static_cast<tcGuiFrame*>(f.get());
    EXPECT_EQ(QColor(255, 0, 0), ff->fg_color);
    EXPECT_FALSE(ff->fill);
    EXPECT_EQ(3, ff->border);
    // The stops are compared as the text written in the skin.
    EXPECT_EQ("0.0,000000;1.0,FFFFFF", ff->hgrad_stops.to_qstring());
}
