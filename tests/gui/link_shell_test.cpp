// The main window on line against the simulated processor over loopback (port 55905, one
// 127.0.45.x address per test): login, states, meters, pings, change routing and preset transfer.
#include "shell_fixture.h"

#include "cmn/util/tc_crc.h"
#include "gui/tc_main_hooks.h"
#include "gui/tc_preset_transfer.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_env.h"
#include "link/tc_meter_iface.h"
#include "pages/tc_kp8_bench.h"
#include "params/pset_copy.h"
#include "params/tc_globals.h"
#include "params/tc_live_settings.h"
#include "params/ts_preset_table.h"
#include "presets/c_presets_dlg.h"
#include "presets/tc_pdlg_arc_box.h"
#include "presets/tc_preset_save_dlg.h"

#include "kx_sim.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <optional>
#include <thread>

namespace
{
// Tests build the expected login value from the plain password with this. The length comes from
// strlen, so the terminating zero is not part of the CRC.
u32 crc_of(const char* text)
{
    return crc_calc(reinterpret_cast<const u8*>(text), (u32)strlen(text), CRC_TYPE_32);
}

// The status texts in the order the window set them.
class StatusWindow : public KP8Widget
{
public:
    // One entry per call, text and colour joined as in "Online/0". The entry is added before the
    // base class runs, so the list keeps the order of the calls even if the base class sets a
    // further status itself.
    QStringList statuses;
    void set_status_text(const char* text, int colour) override
    {
        statuses << QString("%1/%2").arg(text).arg(colour);
        KP8Widget::set_status_text(text, colour);
    }
    // Meter blocks handed to the surface.
    QList<tsMeterMsg> meter_blocks;
    // The frame is read as a whole tsMeterMsg, so it must be at least that long. The list holds a
    // copy, which stays valid after the caller's buffer is gone; the base class then gets the same
    // frame.
    void update_meters(const u8* frame) override
    {
        meter_blocks << *reinterpret_cast<const tsMeterMsg*>(frame);
        KP8Widget::update_meters(frame);
    }
    // The surface handles one pointer move per 100 ms.
    bool moves_throttled() const { return move_throttle.isActive(); }
};

// An int setting with a range, and a value other than its default.
u16 int_setting(SETTINGS* s, int skip = 0)
{
    u16 id;
    // The skip count comes last in the condition and goes down only for a setting that already has
    // the right type and a real range. So skip 0 gives the first such setting and skip 1 the
    // second; with too few of them the result is PARAM_ID_END.
    for (s->get_first_id(&id); id != PARAM_ID_END; s->get_next_id(&id))
        if (s->get_type(id) == MAP_TYPE_INT && s->get_int_max(id) > s->get_int_min(id) && skip-- == 0)
            return id;
    return PARAM_ID_END;
}
// Gives the maximum, or the minimum when the setting already stands at its maximum: in a range of
// 0 to 10, 3 becomes 10 and 10 becomes 0. The result differs from the current value only if the
// maximum is above the minimum, which int_setting checks for its ids.
u32 other_value(SETTINGS* s, u16 id)
{
    return s->get_int(id) == s->get_int_max(id) ? s->get_int_min(id) : s->get_int_max(id);
}

// Holds one simulated processor and one window. A test calls open() first, then waits with
// online() and, where it needs quiet, burst_done() or sync() before it looks at frames or values.
// Tests with several rows call TearDown() and SetUp() themselves between the rows and open() again
// with another address.
class LinkShellTest : public ShellTest
{
protected:
    std::unique_ptr<kxsim::Simulator> sim;
    std::unique_ptr<StatusWindow> w;
    // Counts sig_connect_rejected from the window. Neither open() nor TearDown() sets it back, so
    // it runs on through the rows of one test.
    int rejections = 0;

    // The window is closed and destroyed while the processor still runs, and the processor stops
    // after it. sim is not reset, so after a row loop has called this itself, the test framework's
    // own call stops the same simulator a second time. The transfer timeout is static and would
    // otherwise keep a shortened value for the tests that follow.
    void TearDown() override
    {
        if (w) w->close();
        w.reset();
        if (sim) sim->stop();
        tcPresetTransferWait::timeout_ms = tcPresetTransferWait::DEFAULT_TIMEOUT_MS;
        ShellTest::TearDown();
    }

    // Without a password argument the processor's password stays unset, which is the case the rows
    // with login CRC 0 and most other tests use.
    static kxsim::Config config(const char* address, std::optional<std::string> password = std::nullopt)
    {
        kxsim::Config c;
        c.address = address;
        c.port = kxsim::kDefaultPort;
        c.password = password;
        // The meter test sends its blocks by hand and checks the last one it gets, so blocks on a
        // timer are not wanted.
        c.meter_interval_ms = 0;
        return c;
    }

    // A device record "Sim" at the address, selected and on line in the ini; then the window.
    void open(const kxsim::Config& cfg, std::optional<u32> stored_crc = std::nullopt,
              const QString& ini_extra = {})
    {
        main_install_hooks(); // the program's debug output goes where the fixture records it
        sim.reset(new kxsim::Simulator(cfg));
        ASSERT_TRUE(sim->start()) << cfg.address;
        QDir(data_dir() + "/maps").removeRecursively(); // nothing of an earlier row's record
        QDir().mkpath(data_dir() + "/maps");
        {
            QDir maps(data_dir() + "/maps");
            // The global points at a QDir local to this block. It is set back to null before the
            // block ends, so that it does not outlive the object.
            g_maps_dir = &maps;
            tcDeviceRec rec("Sim");
            rec.ip = tcString(cfg.address.c_str());
            rec.save_ip();
            // Left out, the record keeps the login CRC it was built with; the rows without a
            // stored CRC then expect 0 in the login.
            if (stored_crc) rec.set_rcrc(*stored_crc);
            g_maps_dir = nullptr;
        }
        // Has to be on disk before setup() below. ini_extra lands inside the INI element after the
        // first OPTIONS and DEVICE elements, so a caller may add a second element of the same name
        // with a further attribute, such as forceconnect.
        ASSERT_TRUE(write_bytes(
            data_dir() + "/kx48pro.ini",
            ("<INI><OPTIONS ONLINE=\"1\"/><DEVICE name=\"Sim\"/>" + ini_extra + "</INI>").toUtf8()));
        w.reset(new StatusWindow);
        w->command_line = args();
        w->setup();
        tcKpWidget::publish(w.get());
        // The window is also the context object, so the connection ends with it and the captured
        // fixture, which owns the window, is still alive whenever the lambda runs.
        QObject::connect(w.get(), &tcKpWidget::sig_connect_rejected, w.get(), [this] { rejections++; });
    }

    // State 3 is the one the window has when its status reads "Online". qWaitFor runs the event
    // loop while it polls, and the window needs that loop to get on line at all.
    bool online(int ms = 6000)
    {
        return QTest::qWaitFor([&] { return w->conn_state == 3; }, ms);
    }
    // The processor drops the connection; the window has seen it and is on line again.
    bool reconnect()
    {
        sim->drop_connection();
        // Leaving state 3 is awaited first. Without that, online() would return at once on the old
        // state, because the window learns of the drop only when its events run.
        return QTest::qWaitFor([&] { return w->conn_state != 3; }, 3000) && online();
    }
    // The start-up burst has arrived: the processor's live summary is the live preset's.
    bool burst_done()
    {
        return QTest::qWaitFor(
            [&] { return w->preset_text == QString::fromStdString(sim->live_summary(0).name); }, 3000);
    }
    // A ping that reached the processor: every frame sent before it has too.
    bool sync()
    {
        // The count is taken before the ping goes out, so an older ping in the record cannot end
        // the wait. Without an interface nothing is sent here, and the wait runs out after 3 s
        // with false.
        const size_t from = sim->frame_count();
        if (g_kp_iface) g_kp_iface->send_ping_msg(0);
        return QTest::qWaitFor([&] { return !sim->frames(kxsim::kMsgPing, from).empty(); }, 3000);
    }
    // Adds up the requests of both kinds since the simulator started, so a test can check that
    // exactly one went out without caring which path it took.
    size_t meter_requests()
    {
        return sim->frames(kxsim::kMsgMeterReq).size() + sim->frames(kxsim::kMsgTcpMeterReq).size();
    }
    // The request that the acceptance queues has gone out, and nothing after it.
    bool meters_requested()
    {
        return QTest::qWaitFor([&] { return meter_requests() > 0; }, 3000) && sync();
    }
    // Looks for the number in two spellings, eight hex digits with leading zeros and plain
    // decimal, ignoring case. 0x12AB, for example, is found as "000012ab" or as "4779". The lock
    // is held for the whole search so that the list cannot change under the loop.
    bool debug_mentions(u32 crc)
    {
        std::lock_guard<std::mutex> hold(debug_lock());
        // With no output recorded, the search would find nothing and a caller's EXPECT_FALSE would
        // pass without having checked a line.
        EXPECT_FALSE(debug_lines().isEmpty()) << "the check needs the program's debug output";
        for (const QString& l : debug_lines())
            for (const QString& form : {QString("%1").arg(crc, 8, 16, QChar('0')), QString::number(crc)})
                if (l.contains(form, Qt::CaseInsensitive)) return true;
        return false;
    }
    // Null when there is no device list. The pointer belongs to the list, so the tests use it at
    // once and do not keep it.
    tcDeviceRec* record() { return g_device_list ? g_device_list->current() : nullptr; }
    // A skin "knobs" with the compressor page's drive knob; the ini text that loads it.
    QString knob_skin()
    {
        // Call this before open(), since it writes the skin's files and returns the text that must
        // go into open()'s ini_extra. The checks below are EXPECT and not ASSERT because the
        // function returns a value.
        write_test_skin(skins() + "/knobs", 300, 200);
        QImage strip(120, 20, QImage::Format_RGB32);
        strip.fill(Qt::gray);
        EXPECT_TRUE(strip.save(skins() + "/knobs/strip.png"));
        EXPECT_TRUE(
            write_bytes(skins() + "/knobs/skin.xml",
                        "<skin>\n<image id=\"BKGRND\" file=\"bg.png\"/>\n"
                        "<image id=\"STRIP\" file=\"strip.png\" sections=\"6\"/>\n"
                        "<knob id=\"CNTRL_COMP_DRV_KNOB\"><position x=\"100\" y=\"50\" w=\"40\" h=\"40\"/>"
                        "<bitmap kimage=\"STRIP\"/></knob>\n</skin>\n"));
        return "<SKIN name=\"knobs\" file=\"0\"/>";
    }
};

// One step of a knob on the surface, as a person turns it: press on it, drag one pixel up
// (dir 1) or down (dir -1), release.
void turn_knob(StatusWindow* w, const tcGuiObject* knob, int dir)
{
    // A turn that follows another within the throttle time would have its move held back and the
    // knob would not step, so the previous turn's timer must run out first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->moves_throttled(); }, 1000));
    const QRect r = w->kp_bench->skin_to_widget(QRect(knob->x, knob->y, knob->w, knob->h));
    // Widget y grows downwards, so subtracting dir moves the pointer up for 1 and down for -1.
    const QPoint at = r.center(), to = at - QPoint(0, dir);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers directly and returns after the window has handled the event. The caller
    // can therefore read the new live value right after this function, without a wait.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &move);
    QApplication::sendEvent(w, &release);
}

// Builds the whole login frame that the tests compare byte by byte: eight fixed bytes, then the
// CRC with its low byte first. A CRC of 0x12345678 ends the frame with 78 56 34 12, which makes 12
// bytes in total.
std::vector<u8> connect_bytes(u32 crc)
{
    std::vector<u8> b = {0xA5, 0xA5, 12, 0, 12, 0, 0, 0};
    for (int i = 0; i < 4; i++)
        b.push_back((u8)(crc >> (8 * i)));
    return b;
}
} // namespace

TEST_F(LinkShellTest, LoginCarriesTheStoredCrcAndTheStatusFollows)
{
    // The first row has matching passwords on both sides, the second has none and logs in with CRC
    // 0, the third uses forceconnect, where no login frame is sent at all.
    struct Row
    {
        const char* address;
        std::optional<std::string> password; // the processor's
        std::optional<u32> stored;           // the record's login CRC; none: never set
        bool forceconnect;
        u32 login_crc;
    } rows[] = {
        {"127.0.45.1", std::string("s3cret"), crc_of("s3cret"), false, crc_of("s3cret")},
        {"127.0.45.2", std::nullopt, std::nullopt, false, 0}, // a record without a password
        {"127.0.45.3", std::nullopt, std::nullopt, true, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.address);
        open(config(r.address, r.password), r.stored, r.forceconnect ? "<DEVICE forceconnect=\"1\"/>" : "");
        ASSERT_TRUE(online());
        // The meter request follows the acceptance, and the ping behind it proves that the earlier
        // frames have arrived. Only then are the counts of logins and meter requests below final.
        ASSERT_TRUE(meters_requested());
        std::vector<kxsim::Frame> logins = sim->frames(kxsim::kMsgConnect);
        if (r.forceconnect)
        {
            EXPECT_TRUE(logins.empty());
            // Statuses set before the first "Trying.." are cut off. The comparison covers the rest
            // of the list, so an extra status after "Online" fails too. With forceconnect the
            // "Pending" step between the two is absent.
            EXPECT_EQ(w->statuses.mid(w->statuses.indexOf("Trying../2")),
                      QStringList({"Trying../2", "Online/0"}));
        }
        else
        {
            // Stops the test before the index below if the login is missing, and also catches a
            // login sent twice.
            ASSERT_EQ(logins.size(), 1u);
            EXPECT_EQ(logins[0].bytes, connect_bytes(r.login_crc));
            EXPECT_EQ(w->statuses.mid(w->statuses.indexOf("Trying../2")),
                      QStringList({"Trying../2", "Pending/0", "Online/0"}));
            EXPECT_TRUE(sim->logged_in());
        }
        EXPECT_EQ(meter_requests(), 1u);
        EXPECT_EQ(g_dialog_host->conn_state.load(), 3);
        EXPECT_EQ(w->status_text, QString("Online"));
        // A CRC of 0 is left out because its decimal form is just "0", which would match any debug
        // line with that digit in it.
        if (r.login_crc)
        {
            EXPECT_FALSE(debug_mentions(r.login_crc));
        }
        // The loop runs the fixture's own end and start, so the next row begins with a new window
        // and a new simulator.
        TearDown();
        SetUp();
    }
}

// Starts on one path, switches to the other and checks the request on both. The second round does
// the same the other way, so each path is once the one set in the ini and once the one switched
// to.
TEST_F(LinkShellTest, MeterRequestBytesOverUdpAndTcp)
{
    for (bool tcp : {false, true})
    {
        SCOPED_TRACE(tcp ? "tcp" : "udp");
        open(config(tcp ? "127.0.45.11" : "127.0.45.10"), std::nullopt,
             tcp ? "<OPTIONS TCPMETERS=\"1\"/>" : "");
        ASSERT_TRUE(online());
        ASSERT_TRUE(meters_requested());
        // Looks at the newest request of the given kind only; requests sent earlier in the same
        // run do not matter.
        auto expect_request = [&](bool by_tcp, u8 seq)
        {
            std::vector<kxsim::Frame> f = sim->frames(by_tcp ? kxsim::kMsgTcpMeterReq : kxsim::kMsgMeterReq);
            ASSERT_FALSE(f.empty());
            const u16 port = g_meter_iface->port;
            // The UDP form names the port where the window listens, low byte first, so port 0x1234
            // is sent as 34 12, and then the sequence. The TCP form carries the sequence but no
            // port.
            std::vector<u8> want =
                by_tcp ? std::vector<u8>{0xA5, 0xA5, 8, 0, 16, 0, seq, 0}
                       : std::vector<u8>{0xA5, 0xA5, 12, 0, 6, 0, (u8)port, (u8)(port >> 8), seq, 0, 0, 0};
            EXPECT_EQ(f.back().bytes, want);
        };
        const u8 seq = g_meter_iface->seq.load();
        expect_request(tcp, seq);
        // Switching the path asks again over the other one with the next sequence.
        w->set_tcp_meters(!tcp);
        // The cast makes the expected sequence wrap as the byte does, from 255 to 0. The wait
        // shows that the window has taken the new number; the ping after it shows that the request
        // carrying it has reached the processor.
        ASSERT_TRUE(QTest::qWaitFor([&] { return g_meter_iface->seq.load() == (u8)(seq + 1); }, 2000));
        ASSERT_TRUE(sync());
        expect_request(!tcp, (u8)(seq + 1));
        EXPECT_EQ(sim->meter_request().tcp, !tcp);
        // A block of the current sequence reaches the surface by the path asked for.
        ASSERT_TRUE(!tcp ? sim->send_tcp_meter_block((u8)(seq + 1))
                         : sim->send_udp_meter_block((u8)(seq + 1)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->meter_blocks.isEmpty(); }, 2000));
        EXPECT_EQ(w->meter_blocks.last().sequence, (u8)(seq + 1));
        TearDown();
        SetUp();
    }
}

// The processor wants "1234" while the record holds the CRC of "old", so the first login is
// refused. The dialog hook then plays the user, and the rest checks that the typed password
// reaches the record, its file and later logins.
TEST_F(LinkShellTest, RefusedLoginAsksOnceAndTheTypedPasswordIsKept)
{
    int dialogs = 0;
    // Called in place of the dialog's own modal loop; its return value is taken as the dialog's
    // result. It runs while the window is in the middle of handling the refusal.
    g_dialog_exec_hook = [&](QDialog* d)
    {
        tcPswdEntryDlg* p = qobject_cast<tcPswdEntryDlg*>(d);
        // Any other dialog is turned away and not counted, so the count below is of password
        // dialogs alone.
        if (!p) return (int)QDialog::Rejected;
        dialogs++;
        // The processor drops and refuses again while the dialog is open: no second dialog.
        sim->drop_connection();
        // The wait runs the event loop inside the dialog call. That lets the window reconnect and
        // be refused a second time while the first dialog is still open, and a second dialog would
        // come back into this hook and raise the count.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rejections >= 2; }, 6000));
        p->pswd_edit->setText("1234");
        p->accept();
        return p->result();
    };
    open(config("127.0.45.20", std::string("1234")), crc_of("old"));
    // Longer than the usual wait, because it includes the refusal, the second refusal inside the
    // hook and the login with the new password.
    ASSERT_TRUE(online(10000));
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(sync());
    std::vector<kxsim::Frame> logins = sim->frames(kxsim::kMsgConnect);
    // At least three: the first with the old CRC, the one refused while the dialog was open, and
    // the one with the typed password. Further retries during the dialog are allowed, so only the
    // first and the last are compared.
    ASSERT_GE(logins.size(), 3u);
    EXPECT_EQ(logins[0].bytes, connect_bytes(crc_of("old")));
    EXPECT_EQ(logins.back().bytes, connect_bytes(crc_of("1234")));
    EXPECT_EQ(record()->rcrc, crc_of("1234"));
    {
        tcDeviceRec again("Sim"); // from its file
        EXPECT_EQ(again.rcrc, crc_of("1234"));
    }
    // A reconnect logs in with the typed password at once.
    const size_t from = sim->frame_count();
    // The frame count was taken before the drop, so the login found below belongs to the new
    // connection and not to the ones already checked.
    sim->drop_connection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim->frames(kxsim::kMsgConnect, from).empty(); }, 6000));
    EXPECT_EQ(sim->frames(kxsim::kMsgConnect, from)[0].bytes, connect_bytes(crc_of("1234")));
    ASSERT_TRUE(online());
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(debug_mentions(crc_of("1234")));
    EXPECT_FALSE(debug_mentions(crc_of("old")));
}

// The user cancels the password dialog. The window must then give up: interface gone, on-line flag
// and menu action off, the choice saved in the ini, and no further login.
TEST_F(LinkShellTest, CancelledLoginStaysRejectedAndOffLine)
{
    // Only the password dialog is cancelled; another kind of dialog would be accepted.
    g_dialog_exec_hook = [](QDialog* d)
    { return qobject_cast<tcPswdEntryDlg*>(d) ? (int)QDialog::Rejected : (int)QDialog::Accepted; };
    open(config("127.0.45.30", std::string("1234")), crc_of("wrong"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rejections >= 1 && !g_kp_iface; }, 6000));
    // The disconnect that deleting the interface queued has run too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state == 4; }, 2000));
    // Runs whatever is still queued, so that a late status text would show up in the checks below.
    // "Rejected" has to survive the disconnect that follows it.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->status_text, QString("Rejected"));
    EXPECT_EQ(w->status_color, 1);
    EXPECT_FALSE(w->online_flag);
    EXPECT_FALSE(w->act_online->isChecked());
    EXPECT_TRUE(file_bytes(data_dir() + "/kx48pro.ini").contains("ONLINE=\"0\""));
    // Exactly one login in the whole run: after the cancel the window does not try again.
    EXPECT_EQ(sim->frames(kxsim::kMsgConnect).size(), 1u);
}

TEST_F(LinkShellTest, PingsAtTheirPeriod)
{
    open(config("127.0.45.40"));
    ASSERT_TRUE(online());
    EXPECT_EQ(w->ping_timer->interval(), 15000);
    EXPECT_TRUE(w->ping_timer->isActive());
    const int before = sim->pings();
    // At the real period of 15 s, three pings would take 45 s. The period itself is checked above,
    // and the shorter one only shows that the timer's ticks reach the processor as pings.
    w->ping_timer->setInterval(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim->pings() >= before + 3; }, 3000));
}

// Sends globals and a setting from the processor's side, waits until the record and the live
// settings hold them, and then checks that the window sent none of them back. The second half
// checks that the record's access data outlast the link and a new bench.
TEST_F(LinkShellTest, ProcessorValuesAreShownAndNeverEchoed)
{
    open(config("127.0.45.50"));
    ASSERT_TRUE(online());
    ASSERT_TRUE(burst_done());
    SETTINGS* live = g_live_settings->get_settings(0);
    const u16 id = int_setting(live);
    const u32 value = other_value(live, id);
    // Counted after the start-up burst, so only frames sent in answer to the values below are
    // examined.
    const size_t from = sim->frame_count();
    sim->set_global(GLOBAL_ID_UCRC, 0x12345678);
    sim->set_global(GLOBAL_ID_UFLAGS, 0x35);
    ASSERT_TRUE(sim->send_globals());
    ASSERT_TRUE(sim->send_settings_items(0, {{id, value}}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return record()->ucrc == 0x12345678u && record()->uflg == 0x35u; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (u32)live->get_int(id) == value; }, 3000));
    EXPECT_EQ(w->kp_bench->access_crc, 0x12345678u);
    // The flags 0x35 from the record with the top bit set as well: 0x35 | 0x80000000.
    EXPECT_EQ(w->kp_bench->permissions, 0x80000035u);
    {
        // A second record object, built after the change, shows that the values were written to
        // the file and not just kept in memory.
        tcDeviceRec again("Sim");
        EXPECT_EQ(again.ucrc, 0x12345678u);
        EXPECT_EQ(again.uflg, 0x35u);
    }
    // An echo could still be waiting in the event queue. It is let out first, and the ping then
    // makes sure it would have arrived before the frame lists are judged empty.
    QCoreApplication::processEvents();
    ASSERT_TRUE(sync());
    EXPECT_TRUE(sim->frames(kxsim::kMsgGlobals, from).empty());
    EXPECT_TRUE(sim->frames(kxsim::kMsgSettings, from).empty());
    EXPECT_TRUE(sim->frames(kxsim::kMsgSgmapVersion, from).empty());

    // Losing the link leaves the surface locked as the record says.
    record()->set_ulck(true);
    sim->drop_connection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state == 4; }, 3000));
    EXPECT_EQ(w->kp_bench->access_crc, 0x12345678u);
    EXPECT_TRUE(w->kp_bench->locked);
    // A new bench starts locked the same way.
    ASSERT_EQ(w->load_skin(nullptr, false, true), 0);
    EXPECT_EQ(w->kp_bench->access_crc, 0x12345678u);
    EXPECT_EQ(w->kp_bench->permissions, 0x80000035u);
    EXPECT_TRUE(w->kp_bench->locked);
}

// A user's edit sends its value and, the first time, a mark for the live preset in front of it.
// With STAY_VIRGIN set the value goes out but the mark does not. The knob is turned through real
// mouse events, so the edit takes the same way as a person's.
TEST_F(LinkShellTest, EditsAreSentOnceAndOnlyEditsMarkTheLivePreset)
{
    for (bool stay_virgin : {false, true})
    {
        SCOPED_TRACE(stay_virgin ? "STAY_VIRGIN" : "plain");
        open(config(stay_virgin ? "127.0.45.61" : "127.0.45.60"), std::nullopt,
             knob_skin() + (stay_virgin ? "<FACTORY STAY_VIRGIN=\"1\"/>" : ""));
        ASSERT_TRUE(online());
        ASSERT_TRUE(burst_done()); // its summary would reset the mark, its values the knob
        SETTINGS* live = g_live_settings->get_settings(0);
        const u16 id2 = int_setting(live, 1);
        const size_t from = sim->frame_count();
        // Flattens the settings frames since the given count into one list of id and value pairs,
        // taking the number of items from byte 7 and the items from byte 8. How the window splits
        // values over frames therefore makes no difference.
        auto items_sent = [&](size_t since)
        {
            std::vector<std::pair<uint16_t, uint32_t>> all;
            for (const kxsim::Frame& f : sim->frames(kxsim::kMsgSettings, since))
                for (auto& it : f.items(8, f.u8(7)))
                    all.push_back(it);
            return all;
        };

        // The first edit: one step of the compressor page's drive knob.
        w->kp_bench->set_page(tcKP8Bench::PAGE_COMPRESSOR);
        const tcGuiObject* knob = w->kp_bench->page_compressor->find_control(3004, GUI_TYPE_KNOB);
        ASSERT_NE(knob, nullptr);
        const u16 id = VALUE_ID_COMP_DRV;
        const u32 before = live->get_raw(id);
        // At the maximum a step up would change nothing, so the knob then goes down.
        const int dir = before < live->get_raw_max(id) ? 1 : -1;
        turn_knob(w.get(), knob, dir);
        const u32 v1 = live->get_raw(id);
        ASSERT_NE(v1, before);
        // This setting travels as the bits of its float value, not as the raw number the knob
        // steps through. The int setting further down is compared as it is.
        const u32 wire1 = kxsim::float_bits(live->get_float(id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim->setting(id) == wire1; }, 3000));
        ASSERT_TRUE(sync());
        // The whole list is compared, so a value sent twice or a second setting sent along with it
        // fails the test.
        EXPECT_EQ(items_sent(from), (std::vector<std::pair<uint16_t, uint32_t>>{{id, wire1}}));
        std::vector<kxsim::Frame> sg = sim->frames(kxsim::kMsgSgmapVersion, from);
        ASSERT_EQ(sg.size(), stay_virgin ? 0u : 1u);
        if (!stay_virgin)
        {
            EXPECT_EQ(sg[0].u16(6), 0xFFFE);
            EXPECT_LT(sg[0].index, sim->frames(kxsim::kMsgSettings, from)[0].index); // the mark goes first
        }

        // A second edit sends its value and no second mark; a recall (source 4) sends, marks nothing.
        const size_t second = sim->frame_count();
        // The step back gives the original raw value, which the next line insists on. It is still
        // an edit and must be sent.
        turn_knob(w.get(), knob, -dir);
        ASSERT_EQ(live->get_raw(id), before);
        // A copy of the live settings with one value changed. Recalling it gives the live settings
        // a single difference, in id2.
        SETTINGS scratch;
        scratch = *live;
        scratch.set_int(id2, other_value(live, id2), CHANGE_SRC_INTERNAL);
        const u32 v2 = scratch.get_int(id2);
        ASSERT_EQ(pset_recall_live(&scratch, 0), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim->setting(id2) == v2; }, 3000));
        ASSERT_TRUE(sync());
        // One item from the knob's step back and one from the recall: settings that the recall
        // leaves unchanged are not sent again.
        EXPECT_EQ(items_sent(second).size(), 2u);
        EXPECT_TRUE(sim->frames(kxsim::kMsgSgmapVersion, second).empty());
        TearDown();
        SetUp();
    }
}

// The preset's text takes colour 1 when the live values no longer match the checksums in its
// summary. Settings that follow the I/O have a checksum of their own, which counts only while
// GLOBAL_ID_SYS_FOLLOW is on.
TEST_F(LinkShellTest, ModifiedMarkFollowsTheChecksums)
{
    open(config("127.0.45.70"));
    ASSERT_TRUE(online());
    ASSERT_TRUE(burst_done());
    SETTINGS* live = g_live_settings->get_settings(0);
    u16 plain = PARAM_ID_END, io = PARAM_ID_END, id;
    // Picks the first int setting with a real range from each of the two groups. The loop goes on
    // to the end even when both are found, and the checks after it stop the test if either is
    // missing.
    for (live->get_first_id(&id); id != PARAM_ID_END; live->get_next_id(&id))
    {
        if (live->get_type(id) != MAP_TYPE_INT || live->get_int_max(id) <= live->get_int_min(id)) continue;
        if (live->is_follow_io(id) && io == PARAM_ID_END) io = id;
        if (!live->is_follow_io(id) && plain == PARAM_ID_END) plain = id;
    }
    ASSERT_NE(plain, PARAM_ID_END);
    ASSERT_NE(io, PARAM_ID_END);
    // The third and fourth rows change the same I/O setting: with the follow option off the colour
    // stays 0, with it on it becomes 1. A plain setting gives 1 either way.
    struct Row
    {
        bool follow;
        u16 changed; // PARAM_ID_END: nothing
        int colour;
    } rows[] = {
        {false, PARAM_ID_END, 0}, {false, plain, 1}, {false, io, 0}, {true, io, 1}, {true, plain, 1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.follow << " " << r.changed);
        g_globals->set_bool(GLOBAL_ID_SYS_FOLLOW, r.follow, CHANGE_SRC_INTERNAL);
        tsPresetSummary s;
        ASSERT_EQ(g_live_settings->get_summary(0, &s), 0);
        // Both checksums are taken from the live values as they stand now. Earlier rows have
        // changed those values, and this makes the present state the unmodified one before the
        // row's own change.
        live->checksum(&s.crc, &s.num_params);
        live->checksum_io(&s.io_crc, &s.num_io_params);
        // The row's index makes the name new each time ("Row 0", "Row 1" and so on), so the wait
        // below cannot be satisfied by the text of the row before.
        name40_set(s.name, QString("Row %1").arg(&r - rows).toUtf8().constData());
        s.used = 1;
        w->set_live_summary(0, &s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->preset_text == s.get_name().to_qstring(); }, 2000));
        EXPECT_EQ(w->preset_color, 0);
        if (r.changed != PARAM_ID_END)
            live->set_int(r.changed, other_value(live, r.changed), CHANGE_SRC_INTERNAL);
        // The check is asked for by hand here rather than waited for; the events are then run in
        // case the handling is queued.
        emit w->sig_crc_check();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->preset_color, r.colour);
    }
    // Off line the check leaves the text alone.
    w->set_online(false);
    // The off-line handling arrives queued; the text is read once it has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state == 4; }, 2000));
    QCoreApplication::processEvents();
    const int before = w->preset_color;
    live->set_int(plain, other_value(live, plain), CHANGE_SRC_INTERNAL);
    emit w->sig_crc_check();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->preset_color, before);
}

// Runs a fetch and a store through four situations. Both calls return only when the transfer has
// ended, so the things that happen during the wait come from a timer in its event loop or from a
// second thread.
TEST_F(LinkShellTest, PresetFetchAndStoreEndOnAnswerSilenceDropAndOffLine)
{
    open(config("127.0.45.80"));
    ASSERT_TRUE(online());
    ASSERT_TRUE(burst_done());
    // Short enough to test, long enough to tell a timeout from an early end: silent rows must take
    // at least this long, dropped and off-line rows less. TearDown() puts the default back.
    tcPresetTransferWait::timeout_ms = 400;
    SETTINGS* live = g_live_settings->get_settings(0);
    const u16 a = int_setting(live), b = int_setting(live, 1);
    const u32 va = other_value(live, a), vb = other_value(live, b);
    sim->set_preset_values(5, {{a, va}});
    sim->set_preset_values(6, {{b, vb}}); // a partial preset: a keeps its default

    // What the transfer meets: a processor that answers, one that stops reading, one whose
    // connection goes away after the request, or a window already off line.
    enum Mode
    {
        ANSWER,
        SILENT,
        DROP,
        OFF_LINE
    };
    // The off-line rows stand last because nothing in the loop brings the window back on line
    // after them.
    struct Row
    {
        bool grab;
        Mode mode;
        int result;
    } rows[] = {
        {true, ANSWER, 0}, {false, ANSWER, 0}, {true, SILENT, -1},   {false, SILENT, -1},
        {true, DROP, -1},  {false, DROP, -1},  {true, OFF_LINE, -1}, {false, OFF_LINE, -1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << (r.grab ? "grab " : "push ") << r.mode);
        if (r.mode == OFF_LINE && g_kp_iface) w->set_online(false);
        if (r.mode != OFF_LINE)
        {
            ASSERT_TRUE(online());
        }
        // The dropped rows need the stalled processor too; otherwise the answer could arrive
        // before the connection is cut and the transfer would succeed.
        if (r.mode == SILENT || r.mode == DROP) sim->set_fault(kxsim::Fault::StopReading);
        // Tells the helper thread that the transfer is over, so it neither waits out its 3 s nor
        // drops a connection the row no longer means to lose.
        std::atomic<bool> quit{false};
        std::thread dropper;
        if (r.mode == DROP)
            dropper = std::thread(
                [&]
                {
                    // Once the request is out (the record names its slot), the processor goes away.
                    auto busy = [&]
                    {
                        return (g_preset_grabber && g_preset_grabber->slot.load() != PSET_SLOT_IDLE) ||
                               (g_preset_pusher && g_preset_pusher->slot.load() != PSET_SLOT_IDLE);
                    };
                    if (kxsim::wait_until([&] { return busy() || quit.load(); }, 3000) && !quit.load())
                        sim->drop_connection();
                });
        // Neither of the two results the calls give in this test, so the check for -1 also fails
        // if the timer never ran.
        int nested = 1;
        QObject during; // the nested call runs only inside this row's wait
        // A timer of 0 ms fires as soon as the transfer's wait runs the event loop, when the outer
        // transfer already holds the slot. The second call must be refused and the first must
        // still run to its timeout.
        if (r.mode == SILENT)
            QTimer::singleShot(0, &during,
                               [&]
                               {
                                   nested = r.grab ? g_preset_grabber->grab_preset(nullptr, 3, nullptr)
                                                   : g_preset_pusher->push_preset(nullptr, 3, *live,
                                                                                  tsPresetSummary());
                               });
        if (r.mode == ANSWER && r.grab)
        {
            // A full fetch first, whose value the partial one below must not keep.
            SETTINGS out5;
            ASSERT_EQ(g_preset_grabber->grab_preset(nullptr, 5, &out5), 0);
            EXPECT_EQ((u32)out5.get_int(a), va);
        }
        const size_t from = sim->frame_count();
        QElapsedTimer clock;
        clock.start();
        int result;
        if (r.grab)
        {
            SETTINGS out;
            out.set_int(b, vb, CHANGE_SRC_INTERNAL);
            // A value other than the default is put in beforehand. After a successful fetch of
            // slot 6, which does not hold this setting, it must be back at the default; after a
            // failed fetch it must be untouched.
            out.set_int(a, va, CHANGE_SRC_INTERNAL);
            result = g_preset_grabber->grab_preset(w.get(), 6, &out);
            if (result == 0)
            {
                EXPECT_EQ((u32)out.get_int(b), vb);
                EXPECT_EQ((u32)out.get_int(a), live->get_int_default(a))
                    << "an earlier fetch's value survived";
            }
            else
            {
                EXPECT_EQ((u32)out.get_int(a), va) << "a failed fetch changed the output";
            }
        }
        else
        {
            SETTINGS values;
            values.set_int(a, vb == va ? va : other_value(&values, a), CHANGE_SRC_INTERNAL);
            tsPresetSummary sum;
            name40_set(sum.name, "Pushed");
            result = g_preset_pusher->push_preset(w.get(), 7, values, sum);
            if (result == 0)
            {
                EXPECT_EQ(sim->preset_values(7)[a], (u32)values.get_int(a));
                EXPECT_EQ(sim->preset_summary(7).name, "Pushed");
                tsPresetSummary entry;
                // The store must also update the window's own table of summaries, not just the
                // processor's copy.
                ASSERT_EQ(pset_table_get(g_preset_table, 7, &entry), 0);
                EXPECT_STREQ(entry.get_name().buf, "Pushed");
            }
        }
        const qint64 took = clock.elapsed();
        // Set before the join: a helper still waiting sees it and ends, where it would otherwise
        // hold the row up until its own limit.
        quit = true;
        if (dropper.joinable()) dropper.join();
        EXPECT_EQ(result, r.result);
        // Both must be idle again whatever the outcome, since a slot left busy would make the next
        // row's transfer fail.
        EXPECT_EQ(g_preset_grabber->slot.load(), PSET_SLOT_IDLE);
        EXPECT_EQ(g_preset_pusher->slot.load(), PSET_SLOT_IDLE);
        if (r.mode == SILENT)
        {
            EXPECT_GE(took, 400);
            EXPECT_EQ(nested, -1) << "a second transfer took over the waiting one";
        }
        if (r.mode == DROP || r.mode == OFF_LINE)
        {
            // Less than the timeout shows that the transfer was ended by the lost link itself.
            EXPECT_LT(took, 400);
        }
        if (r.mode == OFF_LINE)
        {
            // Off line the call must fail before anything is sent.
            EXPECT_EQ(sim->frame_count(), from);
        }
        if (r.mode == SILENT || r.mode == DROP)
        {
            // The fault is lifted before the reconnect, because a processor that does not read
            // would not take the new login either.
            sim->set_fault(kxsim::Fault::None);
            ASSERT_TRUE(reconnect()); // a fresh connection without the stalled bytes
        }
    }
    EXPECT_EQ(g_preset_grabber->grab_preset(nullptr, PSET_SLOT_IDLE, nullptr), -1);
    EXPECT_EQ(g_preset_pusher->push_preset(nullptr, 80, *live, tsPresetSummary()), -1);
}

TEST_F(LinkShellTest, CloseDuringAWaitingFetchEndsItFirst)
{
    open(config("127.0.45.85"));
    ASSERT_TRUE(online());
    sim->set_fault(kxsim::Fault::StopReading);
    // The timer fires inside the fetch's own wait. The close may not destroy the grabber there, as
    // its member function is still running; it has to end the fetch and finish after the call has
    // returned.
    QTimer::singleShot(20, w.get(), [&] { w->close(); });
    SETTINGS out;
    EXPECT_EQ(g_preset_grabber->grab_preset(w.get(), 4, &out), -1);
    // The close went on once the fetch had returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->is_shut_down(); }, 2000));
    // The close destroys the transfer objects and clears their global, so code that runs after it
    // has to expect null.
    EXPECT_EQ(g_preset_grabber, nullptr);
}

// A lock refuses the save only when the slot is also in use. The middle row has the same lock on
// an unused slot and is stored.
TEST_F(LinkShellTest, SaveToSlotStoresUnlessTheUsedDestinationIsLocked)
{
    open(config("127.0.45.90"));
    ASSERT_TRUE(online());
    ASSERT_TRUE(sync());
    struct Row
    {
        u8 slot, used, lock;
        bool stored;
    } rows[] = {{10, 1, 2, false}, {11, 0, 2, true}, {12, 1, 0, true}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(int(r.slot));
        {
            // The entry is prepared directly in the window's table, under the table's lock.
            // Zeroing it first removes the name and checksums that the processor's summaries may
            // have put there.
            tcMutexLocker l(g_preset_table->lock);
            pset_summary_zero(&g_preset_table->entries[r.slot]);
            g_preset_table->entries[r.slot].used = r.used;
            g_preset_table->entries[r.slot].lock = r.lock;
        }
        boxes.clear();
        const size_t from = sim->frame_count();
        pset_save_to_slot(r.slot, "Saved");
        // Wanted for the refused save as well: only after the ping has arrived does an empty list
        // mean that nothing was sent.
        ASSERT_TRUE(sync());
        std::vector<u16> ids;
        // Pings and meter requests go out on their own timers whatever the save does.
        for (const kxsim::Frame& f : sim->frames())
            if (f.index >= from && f.id != kxsim::kMsgPing && f.id != kxsim::kMsgMeterReq) ids.push_back(f.id);
        tsPresetSummary entry;
        ASSERT_EQ(pset_table_get(g_preset_table, r.slot, &entry), 0);
        if (!r.stored)
        {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].title, QString("Save preset"));
            EXPECT_EQ(boxes[0].text, QString("The destination preset is locked."));
            EXPECT_TRUE(ids.empty());
            EXPECT_EQ(entry.lock, r.lock);
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty());
        std::vector<u16> want(2, kxsim::kMsgPset); // 202 values in two chunks
        // The order is part of the check: the values first, then the name, the summary and the
        // settings info.
        want.insert(want.end(), {kxsim::kMsgPsetRename, kxsim::kMsgPsetSum, kxsim::kMsgSettingsInfo});
        EXPECT_EQ(ids, want);
        EXPECT_STREQ(entry.get_name().buf, "Saved");
        EXPECT_EQ(entry.used, 1);
        // The entry's checksum and count must be those of the live settings, since these are what
        // was stored.
        u32 crc = 0;
        u16 n = 0;
        g_live_settings->get_settings(0)->checksum(&crc, &n);
        EXPECT_EQ(entry.crc, crc);
        EXPECT_EQ(entry.num_params, n);
        EXPECT_EQ(sim->preset_summary(r.slot).name, "Saved");
    }
}

// The library's processor box reaches the shell's transfer window and save through what the
// setup gives it; the close takes them back.
TEST_F(LinkShellTest, LibraryProcessorBoxStoresAndSavesThroughTheShell)
{
    kxsim::Config c = config("127.0.45.91");
    c.demo_presets = 1;
    open(c);
    ASSERT_TRUE(online());
    u16 id = 0;
    // A fresh settings object serves to find an int setting whose maximum is at least 90, so that
    // the test value 77 fits under it.
    SETTINGS probe;
    for (probe.get_first_id(&id); id != PARAM_ID_END; probe.get_next_id(&id))
        if (probe.get_type(id) == MAP_TYPE_INT && probe.get_int_max(id) >= 90) break;
    ASSERT_NE(id, PARAM_ID_END);
    sim->set_preset_values(0, {{id, 77}});
    ASSERT_TRUE(QTest::qWaitFor([] { return g_preset_table->entries[0].used != 0; }, 3000));

    ASSERT_TRUE(g_arc_box_shell.open_progress && g_arc_box_shell.save_to_slot);
    const auto shell_progress = g_arc_box_shell.open_progress;
    int shown = 0;
    // Wraps the shell's own function: the window is opened first and then counted if it is
    // visible. The wrapper refers to locals of this test, and the close at the end empties the
    // global before they go away.
    g_arc_box_shell.open_progress = [&](QWidget* parent) {
        tcArcProgress* p = shell_progress(parent);
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<tcGrabPushProgress*>(t) && t->isVisible()) shown++;
        return p;
    };
    {
        // The dialog lives in its own block, so it is gone before the window, its parent, is
        // closed.
        CPresetsDlg dlg(true, w.get());
        dlg.arc_box->topLevelItem(0)->setSelected(true);
        dlg.arc_box->slot_copy();
        ASSERT_EQ(dlg.clipboard.count, 1u);
        // The old row has to be deselected first, or the paste would find two rows selected.
        dlg.arc_box->clearSelection();
        dlg.arc_box->topLevelItem(5)->setSelected(true);
        dlg.arc_box->slot_paste();
        // Two counts show that the copy fetched the values from the processor and the paste stored
        // them, both through the shell's window.
        EXPECT_EQ(shown, 2) << "one window for the fetch, one for the store";
        EXPECT_EQ(sim->preset_values(5)[id], 77u);
        EXPECT_EQ(sim->preset_summary(5).name, "Preset 01");

        g_dialog_exec_hook = [](QDialog* d) {
            auto* s = qobject_cast<tcPresetSaveDlg*>(d);
            if (!s) return int(QDialog::Rejected);
            // The dialog counts presets from 1 and the slots from 0, so number 7 is slot 6, which
            // the checks below look at. The row selected in the box is slot 5, so the dialog's
            // number decides.
            s->number_box()->setValue(7);
            s->name_edit()->setText("Evening");
            s->OkClicked();
            return s->result();
        };
        dlg.arc_box->clearSelection();
        dlg.arc_box->topLevelItem(5)->setSelected(true);
        dlg.arc_box->slot_save();
        ASSERT_TRUE(sync());
        EXPECT_EQ(sim->preset_summary(6).name, "Evening");
        // The window's summary reports refill the box.
        EXPECT_EQ(g_presets_summary_source, w.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.arc_box->topLevelItem(6)->text(1) == "Evening"; }, 3000));
        // Now the change comes from the processor's side: the summary of slot 6 is renamed and
        // sent alone, and the open dialog must pick it up without being asked.
        kxsim::Summary night = sim->preset_summary(6);
        night.name = "Night";
        sim->set_preset_summary(6, night);
        ASSERT_TRUE(sim->send_preset_summary({6}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.arc_box->topLevelItem(6)->text(1) == "Night"; }, 3000));
    }
    w->close();
    EXPECT_FALSE(g_arc_box_shell.open_progress);
    EXPECT_FALSE(g_arc_box_shell.save_to_slot);
    EXPECT_EQ(g_presets_summary_source, nullptr);
}

// Needs no link. The percent is cut down to a whole number, 1 of 3 giving 33. A count of 0 gives 0
// instead of a division by zero, and an index of -1 gives 0 as well.
TEST(PresetTransfer, ProgressShowsTheWholePercent)
{
    tcGrabPushProgress p(nullptr);
    struct Row
    {
        int index, count, percent;
    } rows[] = {{3, 0, 0}, {1, 3, 33}, {3, 3, 100}, {0, 5, 0}, {-1, 3, 0}};
    for (const Row& r : rows)
    {
        p.update(r.index, r.count, "x");
        EXPECT_EQ(p.bar->value(), r.percent) << r.index << "/" << r.count;
    }
    EXPECT_EQ(p.label->text(), QString("x"));
    EXPECT_EQ(p.windowTitle(), QString("Preset Transfer"));
    EXPECT_EQ(p.windowModality(), Qt::ApplicationModal);
}
