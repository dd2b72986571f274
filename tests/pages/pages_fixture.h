// A small page skin written into a temporary folder, a host for the bench, and the process-wide
// stores the bench reads (program ini, globals, live settings), set for one test and cleared
// after it; every change the stores report is logged.
#pragma once

#include "skin/meter_graph_fixture.h"

#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "pages/tc_bench_host.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp8_bench.h"
#include "params/tc_globals.h"
#include "params/tc_live_settings.h"

#include <QWidget>
#include <memory>
#include <mutex>
#include <vector>

// What the stores report as changed, from whichever thread wrote. Source 2 (an edit) is what the
// main window marks for sending to the processor.
struct tsChange
{
    char store; // 's' a live slot's settings, 'g' the globals
    u16 id;
    // Stays 0 for the globals, which have no slots.
    u16 slot;
    u32 source;
    bool operator==(const tsChange& o) const
    {
        return store == o.store && id == o.id && slot == o.slot && source == o.source;
    }
};

// Lets a failed comparison in a test print the change in words instead of raw bytes.
inline std::ostream& operator<<(std::ostream& os, const tsChange& c)
{
    return os << c.store << ' ' << c.id << " slot " << c.slot << " source " << c.source;
}

// The stores take plain callback functions, so the log is static and shared by the whole process.
// One mutex guards the list, because a write may be reported from another thread than the one that
// reads the log.
class tcChangeLog
{
public:
    static void add(char store, u16 id, u16 slot, u32 source)
    {
        std::lock_guard<std::mutex> hold(mutex());
        list().push_back({store, id, slot, source});
    }
    // The changes so far; the log starts again.
    static std::vector<tsChange> take()
    {
        std::lock_guard<std::mutex> hold(mutex());
        std::vector<tsChange> out;
        // Swapping under the lock hands over the list and empties it in one step, so a change
        // reported meanwhile lands either in this result or in the next one, and none is lost.
        out.swap(list());
        return out;
    }
    static void settings_cb(u16 id, u16 slot, u32 source) { add('s', id, slot, source); }
    static void globals_cb(u16 id, u32 source) { add('g', id, 0, source); }

private:
    // A local static is created on first use, safely between threads, and needs no definition in a
    // source file.
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    // To be touched only with the mutex held.
    static std::vector<tsChange>& list()
    {
        static std::vector<tsChange> l;
        return l;
    }
};

class tcQSaveAB;

// Gives the bench a real widget and, if a test sets one, a quick save object. The bench is handed
// a pointer to this host, so the host has to outlive it.
class tcTestHost : public tcBenchHost
{
public:
    QWidget widget;
    // Not owned; null unless a test points it at an object of its own.
    tcQSaveAB* qsave = nullptr;
    QWidget* bench_widget() override { return &widget; }
    tcQSaveAB* quick_save() override { return qsave; }
};

// The bench's messages go to the Qt debug output; this keeps them while it exists.
class tcDebugCapture
{
public:
    // Static because the message handler is a plain function without an object to reach. All
    // captures therefore share this one list.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    tcDebugCapture()
    {
        // Starts each capture empty. As the list is shared, a second capture made while one exists
        // would wipe the first one's lines.
        lines().clear();
        // The lambda captures nothing, which is what lets it be passed as a function pointer. The
        // handler it replaces is kept to be put back later.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m)
                                          { lines() << m; });
    }
    // Puts the earlier handler back, so captures that overlap must end in the reverse order of
    // their creation.
    ~tcDebugCapture() { qInstallMessageHandler(previous); }

private:
    QtMessageHandler previous;
};

class tcTestKP8Bench : public tcKP8Bench
{
public:
    // A member is made after the base class, so messages from the base constructor are not kept,
    // while those from build() and later calls are.
    tcDebugCapture capture;
    // A view of the shared list, not a copy: it grows as messages arrive and is emptied when the
    // next capture starts.
    const QStringList& messages = tcDebugCapture::lines();
    using tcKP8Bench::tcKP8Bench;
};

// Objects named as the pages' tables name them, objects for each widget kind (W_*), and
// controls the skin declares itself (SK_*).
const char* const k_page_skin = R"(
<image id="BKGRND" file="bg.png"/>
<image id="STRIP" file="strip.png" sections="6"/>
<container id="MAIN_FREE_DRAW">
  <frame id="deco"><position x="0" y="0" w="8" h="8"/></frame>
</container>
<button id="SYS_ABOUT"><position x="10" y="10" w="20" h="20"/><bitmap state="0" image="STRIP"/></button>
<display id="STAT_ONLINE"><position x="40" y="10" w="80" h="20"/></display>
<kp_graph id="MAIN_GRAPH"><position x="10" y="60"/></kp_graph>
<checkbox id="CNTRL_COMP_AGC_ENABLE"><position x="130" y="10" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<knob id="CNTRL_COMP_DRV_KNOB"><position x="160" y="10" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="CNTRL_COMP_DRV_DSPY"><position x="190" y="10" w="60" h="20"/></display>
<combo id="CNTRL_AGC_FRZ_THR"><position x="260" y="10" w="60" h="20"/></combo>
<checkbox id="CNTRL_PEQ_ENABLE"><position x="330" y="10" w="20" h="20"/><bitmap image="STRIP"/></checkbox>

<button id="W_BUTTON"><position x="10" y="400" w="20" h="20"/><bitmap state="0" image="STRIP"/></button>
<navbutton id="W_NAVBUTTON"><position x="40" y="400" w="20" h="20"/><bitmap image="STRIP"/></navbutton>
<checkbox id="W_CHECK"><position x="70" y="400" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<display id="W_DISPLAY"><position x="100" y="400" w="60" h="20"/></display>
<knob id="W_KNOB"><position x="170" y="400" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<navknob id="W_NAVKNOB"><position x="200" y="400" w="20" h="20"/><bitmap kimage="STRIP"/></navknob>
<slider id="W_SLIDER"><position x="230" y="400" w="20" h="60"/><bitmap rail="STRIP" thumb="STRIP"/></slider>
<knombo id="W_KNOMBO"><position x="260" y="400" w="20" h="20"/><bitmap kimage="STRIP"/></knombo>
<navknombo id="W_NAVKNOMBO"><position x="290" y="400" w="20" h="20"/><bitmap kimage="STRIP"/></navknombo>
<combo id="W_COMBO"><position x="320" y="400" w="60" h="20"/></combo>
<radiogroup id="W_RADIO"><position x="390" y="400" w="60" h="20"/><bitmap item="STRIP"/>
  <item id="W_RADIO_A" x="0" y="0" value="A"/><item id="W_RADIO_B" x="30" y="0" value="B"/>
</radiogroup>
<meter id="W_METER"><position x="460" y="400"/><type style="VUFS30" clip="1" channels="2"/></meter>
<label id="W_LABEL"><position x="500" y="400" w="60" h="20"/><text value="old"/></label>

<knob id="SK_KNOB"><position x="10" y="480" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="SK_DSPY"><position x="40" y="480" w="60" h="20"/></display>
<knob id="SK_KNOB2"><position x="110" y="480" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<checkbox id="SK_CBOX"><position x="140" y="480" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<checkbox id="SK_OTHER"><position x="170" y="480" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<combo id="SK_USER"><position x="200" y="480" w="40" h="20"/></combo>
<combo id="SK_ROLL"><position x="250" y="480" w="40" h="20"/></combo>
<combo id="SK_DROP"><position x="300" y="480" w="40" h="20"/></combo>
<combo id="SK_ODD"><position x="350" y="480" w="40" h="20"/></combo>
<combo id="SK_NOTYPE"><position x="400" y="480" w="40" h="20"/></combo>
<control_knob id="SK_KNOB" display_id="SK_DSPY" setting="VALUE_ID_COMP_DRV" page="FLOW_COMP"/>
<control_knob id="SK_KNOB2" display_id="NO_SUCH" setting="NOT_A_KEY" page="FLOW_COMP" units="dB"/>
<control_knob id="SK_GONE" setting="VALUE_ID_COMP_DRV" page="FLOW_COMP"/>
<control_cbox id="SK_CBOX" setting="VALUE_ID_AGC_IN" page="FLOW_COMP"/>
<control_cbox id="SK_OTHER" setting="VALUE_ID_PEQ_MSTR_IN" page="FLOW_PEQ"/>
<control_combo id="SK_USER" setting="VALUE_ID_COMP_XFR1" page="FLOW_COMP" type="user" units="Hz"/>
<control_combo id="SK_ROLL" setting="VALUE_ID_COMP_XFR2" page="FLOW_COMP" type="roll"/>
<control_combo id="SK_DROP" setting="VALUE_ID_COMP_XFR3" page="FLOW_COMP" type="drop"/>
<control_combo id="SK_ODD" setting="VALUE_ID_COMP_XFR4" page="FLOW_COMP" type="spin"/>
<control_combo id="SK_NOTYPE" setting="VALUE_ID_COMP_XFR4" page="FLOW_COMP"/>
)";

const int k_skin_w = 601, k_skin_h = 521; // BKGRND; odd, so fractional scales round

// The skin folder, the host and the stores one bench test needs.
class tcPagesWorld
{
public:
    // Members are destroyed from the last to the first, so the stores and the ini go before the
    // host, and the folder that holds the skin files goes last.
    tcSkinFolder skin;
    tcTestHost host;
    std::unique_ptr<tcAppIni> ini;
    std::unique_ptr<GLOBALS> globals;
    std::unique_ptr<tcLiveSettings> live;

    // Writes the images and the skin, makes the stores and then publishes them through the
    // process-wide pointers. Those pointers allow one world at a time: a second would replace
    // them, and the end of either would clear them for both.
    explicit tcPagesWorld(const char* body = k_page_skin)
    {
        skin.write_strip("bg.png", k_skin_w, k_skin_h, 1, false);
        skin.write_strip("strip.png", 20, 20, 6, false);
        skin.write_skin(body);
        ini.reset(new tcAppIni(skin.dir.filePath("kx48pro.ini").toUtf8().constData(), INI_MODE_XML));
        globals.reset(new GLOBALS(&tcChangeLog::globals_cb));
        globals->build();
        live.reset(new tcLiveSettings(8, &tcChangeLog::settings_cb));
        g_app_ini = ini.get();
        g_globals = globals.get();
        g_live_settings = live.get();
        // Drops whatever was reported while the stores were set up, or left by an earlier test, so
        // that a test counts its own changes only.
        tcChangeLog::take();
    }
    // The body runs before the members are destroyed, so the pointers are cleared while the stores
    // still exist. A bench made from this world should be gone by then.
    ~tcPagesWorld()
    {
        g_app_ini = nullptr;
        g_globals = nullptr;
        g_live_settings = nullptr;
    }

    // Slot 0 unless told otherwise. The settings belong to the live store, so the pointer must not
    // be deleted or kept beyond this world.
    SETTINGS* settings(u16 slot = 0) const { return live->get_settings(slot); }

    // Only constructs the bench; the test calls build() itself and checks the result, where 0
    // means success. The bench keeps using the host and the skin folder of this world, so it must
    // not outlive it.
    std::unique_ptr<tcTestKP8Bench> make_bench()
    {
        return std::make_unique<tcTestKP8Bench>(&host, skin.folder());
    }
};
