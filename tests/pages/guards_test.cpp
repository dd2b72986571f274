// Control guards: controls shown, enabled, or shown as a container by conditions over the stores,
// re-evaluated when a bound control writes a parameter they read, on a click, and when the page
// is shown.
#include "pages_fixture.h"

#include "params/settings_table.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_radio_group.h"
#include "skin/tc_gui_slider.h"

#include <functional>

namespace
{
// The ids in this text are what k_controls joins to the numbers below. A control added here also
// needs an enum value and a row in that table before the page can find it by number.
const char* const k_guard_skin = R"(
<image id="BKGRND" file="bg.png"/>
<image id="STRIP" file="strip.png" sections="6"/>
<checkbox id="G_SWITCH"><position x="10" y="10" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<slider id="G_LEVEL"><position x="40" y="10" w="20" h="60"/><bitmap rail="STRIP" thumb="STRIP"/></slider>
<label id="G_SHOWN"><position x="70" y="10" w="40" h="20"/><text value="on"/></label>
<label id="G_LOW"><position x="120" y="10" w="40" h="20"/><text value="low"/></label>
<button id="G_NEVER"><position x="170" y="10" w="20" h="20"/><bitmap state="0" image="STRIP"/></button>
<button id="G_ENABLED"><position x="200" y="10" w="20" h="20"/><bitmap state="0" image="STRIP"/></button>
<container id="G_BOX">
  <label id="IN_A"><position x="230" y="10" w="20" h="20"/></label>
  <label id="IN_B"><position x="260" y="10" w="20" h="20"/></label>
</container>
<display id="G_DSPY"><position x="290" y="10" w="60" h="20"/></display>
<radiogroup id="G_RADIO"><position x="360" y="10" w="60" h="20"/><bitmap item="STRIP"/>
  <item id="G_RADIO_A" x="0" y="0" value="A"/><item id="G_RADIO_B" x="30" y="0" value="B"/>
</radiogroup>
)";

// Numbering starts at 1 because an id of 0 ends k_controls.
enum
{
    ID_SWITCH = 1,
    ID_LEVEL,
    ID_SHOWN,
    ID_LOW,
    ID_NEVER,
    ID_ENABLED,
    ID_BOX,
    ID_DSPY,
    ID_RADIO,
};

const tsControlDef k_controls[] = {
    {ID_SWITCH, "G_SWITCH"}, {ID_LEVEL, "G_LEVEL"},
    {ID_SHOWN, "G_SHOWN"},   {ID_LOW, "G_LOW"},
    {ID_NEVER, "G_NEVER"},   {ID_ENABLED, "G_ENABLED"},
    {ID_BOX, "G_BOX"},       {ID_DSPY, "G_DSPY"},
    {ID_RADIO, "G_RADIO"},   {0, nullptr},
};
// The binding and guard tables end with -1, unlike k_controls, which ends with 0.
const tsSwitchBinding k_switches[] = {{ID_SWITCH, VALUE_ID_AGC_IN, 0}, {-1, 0, 0}};
const tsKnobBinding k_knobs[] = {{ID_LEVEL, 0, GLOBAL_ID_TEST_LEVEL, nullptr}, {-1, 0, 0, nullptr}};

// Counts how often it is asked.
class tcCountingGuard : public tcControlGuard
{
public:
    // Mutable because evaluate() is const. The object is a global and the count is not reset
    // between tests, so the later expectation of 0 covers whatever ran before it in the same
    // process.
    mutable int asked = 0;
    bool evaluate() const override
    {
        asked++;
        return true;
    }
    // Declares the level as a dependency although evaluate() does not read it. This is how an And
    // holding this guard comes to be re-evaluated on a level write.
    std::vector<u16> global_deps() const override { return {GLOBAL_ID_TEST_LEVEL}; }
};

// The combined guards keep the addresses of the ones they read, so each operand is defined above
// its user, and all of them are globals that outlive the pages.
const tcControlGuardSettingInt agc_on(VALUE_ID_AGC_IN, 1);
const tcControlGuardLogicalNot agc_off(&agc_on);
// The limit itself counts as low: 9 passes, 10 does not.
const tcControlGuardGlobalIntLE level_low(GLOBAL_ID_TEST_LEVEL, 9);
const tcControlGuardBool never(false);
tcCountingGuard counted;
// The constant false comes first, so the And is settled before counted is asked, while its
// dependencies still have to include those of counted.
const tcControlGuardLogicalAnd never_and_counted(&never, &counted);

const tsGuardBinding k_show[] = {{ID_SHOWN, &agc_on}, {ID_LOW, &level_low}, {-1, nullptr}};
const tsGuardBinding k_enable[] = {{ID_NEVER, &never_and_counted}, {ID_ENABLED, &level_low}, {-1, nullptr}};
// Bound to the container, so one guard moves both of its member labels together, and with agc_off
// it is the opposite of G_SHOWN.
const tsGuardBinding k_groups[] = {{ID_BOX, &agc_off}, {-1, nullptr}};

class tcGuardPage : public tcControlGroup
{
public:
    explicit tcGuardPage(tcKPBench* b) : tcControlGroup(b, k_controls, "FLOW_GUARDS")
    {
        bind(k_switches, nullptr, k_knobs, nullptr);
        add_guards(k_show, k_enable, k_groups);
    }
};

class Guards : public testing::Test
{
protected:
    // Members are destroyed in reverse order: the page goes before the bench it points to, and the
    // bench before the world that made it.
    tcPagesWorld world{k_guard_skin};
    std::unique_ptr<tcTestKP8Bench> bench = world.make_bench();
    std::unique_ptr<tcGuardPage> page;

    void SetUp() override
    {
        ASSERT_EQ(0, bench->build());
        // Both stores are filled before the page exists, with values for which agc_on and
        // level_low are false and agc_off is true.
        world.settings()->set_bool(VALUE_ID_AGC_IN, false, CHANGE_SRC_DEVICE);
        world.globals->set_int(GLOBAL_ID_TEST_LEVEL, 25, CHANGE_SRC_DEVICE);
        page.reset(new tcGuardPage(bench.get()));
    }
    bool visible(const char* name)
    {
        // A missing object is recorded as a failure and read as hidden, so a misspelt name cannot
        // end in a null access.
        tcGuiObject* o = bench->find_object(name);
        EXPECT_TRUE(o) << name;
        return o && o->visible;
    }
    // A member of G_BOX by its own id.
    bool in_box_visible(const char* id)
    {
        // Members are matched by the end of their stored name, which may be longer than the id in
        // the skin text; the full name is then used for the lookup.
        tsSkinContainer* box = bench->find_container("G_BOX");
        for (int i = 0; box && i < box->members.count(); i++)
            if (box->members[i].to_qstring().endsWith(id)) return visible(box->members[i].buf);
        ADD_FAILURE() << id;
        return false;
    }
    // Returns 1 for disabled and 0 for enabled. The object is not tested for null, so the name has
    // to exist in the skin.
    int disabled(const char* name) { return bench->find_object(name)->disable_state; }
    // What the show and groups guards show: the guarded label "on", "low", the box.
    QString shown()
    {
        QString s;
        s += visible("G_SHOWN") ? "on " : "";
        s += visible("G_LOW") ? "low " : "";
        // A container of which one member follows the guard reads as "half box", so a partial
        // update gives a text that no test expects.
        s += in_box_visible("IN_A") && in_box_visible("IN_B")   ? "box"
             : in_box_visible("IN_A") || in_box_visible("IN_B") ? "half box"
                                                                : "";
        return s.trimmed();
    }
    // Calls the callback the page installed on the widget, with the widget's own context, so the
    // write takes the route of a user's click without needing mouse coordinates.
    void check(int value)
    {
        auto* c = static_cast<tcGuiCheckBox*>(page->find_control(ID_SWITCH));
        c->value_cb(c->cb_context, ID_SWITCH, value);
    }
    void level(int value)
    {
        auto* s = static_cast<tcGuiSlider*>(page->find_control(ID_LEVEL));
        s->value_cb(s->cb_context, ID_LEVEL, value);
    }
};

TEST_F(Guards, ShowAndGroupGuardsFollowWritesWhileThePageIsShown)
{
    // agc_off already holds at this point, yet the box stays hidden because the page has not been
    // shown.
    EXPECT_EQ("", shown());
    page->show_group(true);
    EXPECT_TRUE(visible("G_SWITCH"));
    EXPECT_EQ("box", shown()); // agc off, level 25 above 9
    // The steps build on one another, so their order matters. Starting from agc off and level 25,
    // check(1) gives "on", level(9) adds "low", check(0) swaps "on" for the box, and level(10)
    // leaves the box alone.
    const struct
    {
        std::function<void()> edit;
        QString shown;
    } steps[] = {
        {[&] { check(1); }, "on"},      {[&] { level(9); }, "on low"}, {[&] { level(0); }, "on low"},
        {[&] { check(0); }, "low box"}, {[&] { level(10); }, "box"},
    };
    for (const auto& s : steps)
    {
        s.edit();
        EXPECT_EQ(s.shown, shown());
    }

    // A hidden page keeps its controls hidden; showing it brings every guard up to date.
    page->show_group(false);
    EXPECT_EQ("", shown());
    // These writes would make both labels visible on a shown page; here they may change the stores
    // but not what is seen.
    page->set_switch_value(ID_SWITCH, 1);
    page->set_knob_value(ID_LEVEL, 3);
    EXPECT_EQ("", shown());
    page->show_group(true);
    EXPECT_EQ("on low", shown());
}

TEST_F(Guards, EnableGuardsActShownOrNotAndAFailedFirstHalfEndsTheAnd)
{
    level(5); // enable guards act on a hidden page too
    EXPECT_EQ(0, disabled("G_ENABLED"));
    EXPECT_EQ(1, disabled("G_NEVER")); // its And reads the level through its second half
    level(50);
    EXPECT_EQ(1, disabled("G_ENABLED"));

    // Showing the page must not undo the enable guards: the level is still 50, so both buttons
    // stay disabled.
    page->show_group(true);
    EXPECT_TRUE(visible("G_NEVER")); // disabled, still shown
    EXPECT_EQ(1, disabled("G_NEVER"));
    EXPECT_EQ(1, disabled("G_ENABLED"));
    level(9);
    EXPECT_EQ(0, disabled("G_ENABLED"));
    EXPECT_EQ(1, disabled("G_NEVER"));
    // Several level writes and a page show have evaluated the And by now, and none of them got as
    // far as its second half.
    EXPECT_EQ(0, counted.asked);

    // A disabled control ignores input.
    tcGuiObject* b = bench->find_object("G_NEVER");
    // Visibility is asserted first so that the refused press can be put down to the disabled state
    // and not to a hidden control.
    ASSERT_TRUE(b->visible);
    EXPECT_FALSE(b->mouse_press(b->x + 1, b->y + 1));
}

TEST_F(Guards, AClickOnADisplayOrARadioGroupReevaluatesEveryGuard)
{
    page->show_group(true);
    auto* d = static_cast<tcGuiDisplay*>(page->find_control(ID_DSPY));
    auto* radio = static_cast<tcGuiRadioGroup*>(page->find_control(ID_RADIO));
    auto* item = static_cast<tcGuiRadioItem*>(bench->find_object("G_RADIO_B"));
    // The display is clicked through its callback and the radio group through its own item
    // handler, since the two reach the page by different routes.
    const struct
    {
        const char* what;
        std::function<void()> click;
    } clicks[] = {
        {"display", [&] { d->click_cb(d->cb_context, ID_DSPY); }},
        {"radio group", [&] { radio->item_clicked(item); }},
    };
    // Flipped at the start of each pass: the first pass sets agc on and level 1 and expects "on
    // low", the second sets agc off and level 30 and expects "box".
    bool on = false;
    for (const auto& c : clicks)
    {
        // Values that no bound control wrote: the guards do not know yet.
        on = !on;
        world.settings()->set_bool(VALUE_ID_AGC_IN, on, CHANGE_SRC_DEVICE);
        world.globals->set_int(GLOBAL_ID_TEST_LEVEL, on ? 1 : 30, CHANGE_SRC_DEVICE);
        // Taken after the store writes but before the click. If the writes alone had moved the
        // guards, this would equal the final text and the EXPECT_NE below would fail.
        const QString before = shown();
        c.click();
        EXPECT_EQ(on ? "on low" : "box", shown()) << c.what;
        EXPECT_NE(before, shown()) << c.what;
        EXPECT_EQ(on ? 0 : 1, disabled("G_ENABLED")) << c.what;
    }
}
} // namespace
