// Firmware upgrade: header checks, the block-by-block download against the simulated
// processor, the time-outs, and the front-panel loader's command line.
#include "dialog_fixture.h"

#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_ini_file.h"
#include "link/tc_device_list.h"
#include "link/tc_firmware_upgrade.h"
#include "link/tc_link_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace dlgtest;

namespace
{

// Deliberately uneven: one line ends in CR LF, one starts with a space, and some values follow the
// colon directly. Tests that show the confirmation text rely on this, for instance the three
// spaces after "Build Date:", one from the label and two kept from the header line.
const char* const GOOD_HEADER = "KESTRELTON KX48 UPGRADE\r\n"
                                "KPVER: 3.2\n"
                                " BUILD: 2026-01-02\n"
                                "ADSPVER:2.1\n"
                                "MCSVER:7\n"
                                "ENDHEADER\n";

// Returns the path even if the file could not be opened, so a failure shows up later as a file
// that cannot be read. The QFile destructor closes the file, so the bytes are on disk before the
// caller uses the path.
QString write_file(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

// A header followed by binary filler up to total bytes.
QByteArray image(const char* header, int total)
{
    QByteArray b(header);
    // The filler depends on the position and steps through all 256 byte values, zero and line feed
    // among them, so a transfer that treated the image as text would damage it. At position 100
    // the value is 703 & 0xFF = 191. A header already longer than total is left uncut.
    for (int i = b.size(); i < total; i++)
        b.append(char((i * 7 + 3) & 0xFF));
    return b;
}

// Answers the file selection with a fixed path and records what was asked. The hook holds this, so
// the object must stay in place while it is installed, and the destructor takes the hook out
// again. Only one can be active at a time, since a second would overwrite the hook.
class OpenFile
{
public:
    explicit OpenFile(const QString& path)
    {
        g_open_file_hook =
            [this, path](QWidget*, const QString& caption, const QString& dir, const QString& filter)
        {
            asked++;
            this->caption = caption;
            this->dir = dir;
            this->filter = filter;
            return path;
        };
    }
    ~OpenFile() { g_open_file_hook = nullptr; }
    int asked = 0;
    QString caption, dir, filter;
};

// Stands in for the link: records the number, count and length of each block sent, without the
// data. Tests then play the processor's part by calling device_status themselves.
struct SendLog
{
    struct Block
    {
        u16 block, blocks, len;
    };
    std::vector<Block> blocks;
    // A plain function pointer is required here, so the log comes in through ctx, which must be
    // set to the SendLog along with send_cb.
    static void cb(void* ctx, u16 block, u16 blocks, u16 len, const u8*)
    {
        static_cast<SendLog*>(ctx)->blocks.push_back({block, blocks, len});
    }
};

} // namespace

// Feeds lines straight to the header parser, without a file, and checks the fields and the
// confirmation text built from them.
TEST(FirmwareHeader, MarkersAndConfirmation)
{
    tsRbnHeader h;
    for (const char* line : {" BUILD: 2026", "DSPVER:1.0", "ADSPVER:2.1", "MCSVER: 9", "KPVER:4",
                             "nothing here", "TANDOR X UPGRADE"})
        h.take_line(line);
    EXPECT_EQ(h.build.toStdString(), "  2026"); // marker removed, both spaces kept
    // "ADSPVER:" contains "DSPVER:", so the longer marker has to be removed as a whole. Taking out
    // only the shorter one would leave "A2.1".
    EXPECT_EQ(h.dsp.toStdString(), "2.1");      // the later DSP line wins
    EXPECT_EQ(h.fpga.toStdString(), " 9");
    EXPECT_EQ(h.kp.toStdString(), "4");
    EXPECT_EQ(h.sgmap.toStdString(), "???");
    // "nothing here" was passed over, while the line with UPGRADE became the signature although it
    // belongs to no supported device. Whether it is the wanted one is checked later, in the
    // upgrade itself.
    EXPECT_EQ(h.signature.toStdString(), "TANDOR X UPGRADE");
    EXPECT_EQ(tcFirmwareUpgrade::confirm_text(h).toStdString(),
              "TANDOR X UPGRADE\nKP Version: 4\nDSP Version: 2.1\nFPGA Version:  9\nBuild Date:   2026");

    // This kind of header gets a shorter text, with one version line in place of the KP, DSP and
    // FPGA lines.
    tsRbnHeader s;
    s.take_line("KESTRELTON SGMAP UPGRADE");
    s.take_line("SGMAPVER:12");
    EXPECT_EQ(tcFirmwareUpgrade::confirm_text(s).toStdString(),
              "KESTRELTON SGMAP UPGRADE\nSGMAP Version: 12\nBuild Date: ???");
}

// Any file can be picked: the end of the header is looked for only in the first megabyte.
TEST(FirmwareHeader, EndOfHeaderWithinTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int limit = tcFirmwareUpgrade::HEADER_LIMIT;
    const QByteArray sig("KESTRELTON KX48 UPGRADE\n");
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int result;
    } cases[] = {
        {"long line before the end", sig + QByteArray(100000, 'x') + "\nENDHEADER\n",
         tcFirmwareUpgrade::READ_OK},
        {"end as the last line without a line feed", sig + "ENDHEADER", tcFirmwareUpgrade::READ_OK},
        {"end just inside", sig + QByteArray(limit - sig.size() - 11, 'x') + "\nENDHEADER\n",
         tcFirmwareUpgrade::READ_OK},
        // The first megabyte ends in "ENDHEADER" without its line feed: a cut line, no end.
        {"end just past", sig + QByteArray(limit - sig.size() - 10, 'x') + "\nENDHEADER\n",
         tcFirmwareUpgrade::READ_NO_END},
        {"binary without line feeds", QByteArray(3 * limit, '\x01') + "\nENDHEADER\n",
         tcFirmwareUpgrade::READ_NO_END},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tsRbnHeader h;
        // The same file name is used in each pass; opening it for writing empties it first.
        EXPECT_EQ(tcFirmwareUpgrade::read_header(write_file(dir, "h.rbn", c.bytes), &h), c.result);
        if (c.result == tcFirmwareUpgrade::READ_OK)
        {
            EXPECT_EQ(h.signature.toStdString(), tcFirmwareUpgrade::SIG_KX48);
        }
    }
}

// Runs the upgrade up to its first message box with good and bad files. The link is connected, so
// the online check passes and the file itself decides which box appears.
TEST(FirmwareUpgrade, FileChecksBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool create;
        const char* title;
        const char* text;
    } cases[] = {
        {"good.rbn", image(GOOD_HEADER, 300), true, "Verify Download",
         "KESTRELTON KX48 UPGRADE\nKP Version:  3.2\nDSP Version: 2.1\nFPGA Version: 7\nBuild Date:   "
         "2026-01-02"},
        {"sig.rbn", image("KESTRELTON KX99 UPGRADE\nENDHEADER\n", 100), true, "Error",
         "This does not appear to be an KX48 file!\n\nSignature wanted: KESTRELTON KX48 UPGRADE\n"
         "Signature found: KESTRELTON KX99 UPGRADE"},
        {"nosig.rbn", QByteArray("BUILD:x\nENDHEADER\n"), true, "Error",
         "This does not appear to be an KX48 file!\n\nSignature wanted: KESTRELTON KX48 UPGRADE\n"
         "Signature found: ???"},
        {"noend.rbn", QByteArray("KESTRELTON KX48 UPGRADE\nKPVER:1\nENDHEADER \n"), true, "Error",
         "This does not appear to be an KX48 file."},
        {"empty.rbn", QByteArray(), true, "Error", "This does not appear to be an KX48 file."},
        {"missing.rbn", QByteArray(), false, "Error", "File open failed"},
    };
    SimLink link("127.0.63.1");
    ASSERT_TRUE(link.connect());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For the missing file only the path is built and nothing is created, so opening it must
        // fail.
        QString path = c.create ? write_file(dir, c.name, c.bytes) : dir.filePath(c.name);
        OpenFile open(path);
        MsgBoxes boxes;
        boxes.answer = QMessageBox::No;
        tcFirmwareUpgrade::swup_dlg(&link.host, nullptr);
        EXPECT_EQ(open.asked, 1);
        EXPECT_EQ(open.filter.toStdString(), "Tandor Binary Images (*.rbn)");
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].title.toStdString(), c.title);
        EXPECT_EQ(boxes.last_text(), c.text);
    }
    // Answering No to the question sends nothing.
    EXPECT_FALSE(link.sim->wait_for_download_blocks(1, 200));
}

// The online flag is set on purpose while the state is still logging in: the flag alone must not
// be enough. The refusal has to come before the file selection, hence the check that nobody was
// asked for a file.
TEST(FirmwareUpgrade, OffLineAsksForNothing)
{
    tcLinkDialogHost host;
    host.online_flag = true;
    host.conn_state = tcLinkDialogHost::STATE_LOGGING_IN;
    OpenFile open("/nonexistent.rbn");
    MsgBoxes boxes;
    tcFirmwareUpgrade::swup_dlg(&host, nullptr);
    EXPECT_EQ(open.asked, 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].title.toStdString(), "Update");
    EXPECT_EQ(boxes.last_text(), "You must be online to perform this action.");
}

// The whole flow over the simulated processor, which answers only when the test says so: each
// block leaves only after the acknowledgement of the one before.
TEST(FirmwareUpgrade, DownloadOneBlockPerAcknowledgement)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two full blocks and a single byte: 2 * 1024 + 1 = 2049. The last block thus tests the short
    // length.
    QByteArray bytes = image(GOOD_HEADER, 2049);
    QString path = write_file(dir, "fw.rbn", bytes);
    SimLink link("127.0.63.2");
    // Set before connecting, so the simulator does not acknowledge blocks by itself and the driver
    // thread below alone decides when one is released.
    link.sim->set_download_mode(kxsim::DownloadMode::Silent);
    ASSERT_TRUE(link.connect());
    OpenFile open(path);
    MsgBoxes boxes;
    boxes.answer = QMessageBox::Yes;

    // Atomic because the driver thread writes them while the test thread runs the dialog.
    std::atomic<bool> early{false}, driver_ok{false};
    std::vector<int> progress;
    int result = -1;
    // Unlike hooks that only fill in a form, this one runs the real exec, as the download needs
    // the event loop to receive statuses. The driver thread plays the processor meanwhile.
    g_dialog_exec_hook = [&](QDialog* d)
    {
        auto* dl = qobject_cast<tcFileDownloader*>(d);
        EXPECT_NE(dl, nullptr);
        EXPECT_EQ(g_file_downloader, dl);
        EXPECT_EQ(
            dl->params.text_flash_no_response.toStdString(),
            "No response from the KX48 after Flash re-program began.\n\nThis could be a serious problem.\n"
            "If your KX48 fails to reboot properly, please contact\nKestrelton Technical Support.\n");
        EXPECT_EQ(dl->windowTitle().toStdString(), "Download Progress");
        QObject::connect(dl->progressBar, &QProgressBar::valueChanged, [&](int v) { progress.push_back(v); });
        kxsim::Simulator* sim = link.sim.get();
        std::thread driver(
            [&, sim]
            {
                for (u16 b = 1; b <= 3; b++)
                {
                    if (!sim->wait_for_download_blocks(b, 5000)) return;
                    // This wait is expected to fail: block b + 1 must not appear within 150 ms
                    // while block b is unacknowledged. For b = 3 there is no further block, so the
                    // wait simply runs out.
                    if (sim->wait_for_download_blocks(b + 1, 150))
                        early = true; // a block left before its predecessor was acknowledged
                    sim->send_download_status(b, 3, kxsim::kDlAck, "");
                }
                // After the last acknowledgement the processor reports its flash work with a text
                // and then the completion. Only the completion lets the dialog finish.
                sim->send_download_status(3, 3, kxsim::kDlText, "Programming flash");
                sim->send_download_status(3, 3, kxsim::kDlDone, "");
                driver_ok = true;
            });
        QTimer guard;
        guard.setSingleShot(true);
        // Safeguard against a hang: if no completion arrives, the dialog is rejected after 20
        // seconds and the test fails on the result.
        QObject::connect(&guard, &QTimer::timeout, d, &QDialog::reject);
        guard.start(20000);
        result = d->exec();
        // Must come before the hook returns, because the thread uses references to the locals of
        // the test, and a std::thread destroyed while joinable ends the program.
        driver.join();
        return result;
    };
    tcFirmwareUpgrade::swup_dlg(&link.host, nullptr);
    g_dialog_exec_hook = nullptr;

    EXPECT_TRUE(driver_ok);
    EXPECT_FALSE(early);
    EXPECT_EQ(result, QDialog::Accepted);
    // The dialog is gone once swup_dlg returns, so the global pointer to it must be cleared as
    // well.
    EXPECT_EQ(g_file_downloader, nullptr);
    ASSERT_EQ(boxes.titles(), (std::vector<std::string>{"Verify Download", "Download Success"}));
    EXPECT_EQ(boxes.last_text(), "Reboot the KX48 for the changes to take effect.");
    std::vector<kxsim::DownloadBlock> got = link.sim->download_blocks();
    ASSERT_EQ(got.size(), 3u);
    QByteArray sent;
    for (size_t i = 0; i < got.size(); i++)
    {
        // Block numbers start at 1, while the vector index starts at 0.
        EXPECT_EQ(got[i].block, i + 1);
        EXPECT_EQ(got[i].blocks, 3);
        EXPECT_EQ(got[i].len, i < 2 ? 1024 : 1);
        sent.append(reinterpret_cast<const char*>(got[i].data.data()), int(got[i].data.size()));
    }
    EXPECT_EQ(sent, bytes); // the header travels too
    // Whole percentages, rounded down: 1 * 100 / 3 = 33 and 2 * 100 / 3 = 66. The text and
    // completion statuses repeat block 3 of 3, and valueChanged is not emitted for an unchanged
    // value, so 100 appears once.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
}

// Counts the ticks a block may wait for its acknowledgement. The processor is silent, so the first
// block stays outstanding.
TEST(FileDownloader, AcknowledgementTimeOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Long enough for five blocks, so there would be more to send if the time-out wrongly moved on
    // to the next one.
    QString path = write_file(dir, "fw.rbn", image(GOOD_HEADER, 5000));
    SimLink link("127.0.63.3");
    link.sim->set_download_mode(kxsim::DownloadMode::Silent);
    ASSERT_TRUE(link.connect());
    MsgBoxes boxes;
    tsDownloadParams p(path.toUtf8().constData(), "KX48");
    // The real send function, so the block travels over the link to the simulator and is counted
    // there.
    p.send_cb = &file_downloader_send_cb;
    tcFileDownloader dl(nullptr, p);
    dl.timer->stop(); // the test gives the ticks
    dl.start();
    ASSERT_TRUE(link.sim->wait_for_download_blocks(1, 5000));
    // Nine ticks are still within the allowance; the tenth, given below, is the time-out.
    for (int i = 0; i < 9; i++)
        dl.slot_timer();
    // Delivers pending events before looking, so that a box queued too early would be caught.
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.calls.empty());
    dl.slot_timer();
    ASSERT_TRUE(spin_until([&] { return !boxes.calls.empty(); }, 2000));
    EXPECT_EQ(boxes.calls[0].title.toStdString(), "Download Error");
    EXPECT_EQ(boxes.calls[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.last_text(), "Error: No response from the KX48.");
    EXPECT_EQ(dl.result(), QDialog::Rejected);
    EXPECT_EQ(link.sim->download_blocks().size(), 1u);
    // Further ticks and statuses after the failure show nothing more.
    dl.slot_timer();
    dl.device_status(0, 0, 3, "late");
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.calls.size(), 1u);
}

// Drives the download state by hand, with no link and no running timer. The table goes through the
// statuses in order, each step relying on the state left by the one before, and the rest checks
// the longer wait of the flash phase.
TEST(FileDownloader, StatusCodesAndFlashPhase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = write_file(dir, "fw.rbn", image(GOOD_HEADER, 2049));
    SendLog log;
    MsgBoxes boxes;
    tsDownloadParams p(path.toUtf8().constData(), "KX48");
    p.ctx = &log;
    p.send_cb = &SendLog::cb;
    tcFileDownloader dl(nullptr, p);
    dl.timer->stop();
    EXPECT_TRUE(log.blocks.empty());
    dl.start();
    // start sends block 1 at once; each further block needs an acknowledgement.
    ASSERT_EQ(log.blocks.size(), 1u);
    EXPECT_EQ(dl.labelMsg->text().toStdString(), "Down Loading...");

    struct Step
    {
        u16 block, blocks, code;
        const char* text;
        // Total number of blocks sent so far, including block 1 from the start call, so a value
        // that does not grow means the status released nothing.
        size_t sent_after;
        int bar_after;
    } steps[] = {
        {2, 3, 0, "", 1, 0},         // not the outstanding block
        {1, 4, 0, "", 1, 0},         // wrong block count
        {1, 3, 0, "", 2, 33},        // releases block 2
        {1, 3, 0, "", 2, 33},        // stale acknowledgement
        {2, 3, 4, "Erasing", 2, 66}, // progress and text, no block
        {1, 3, 1, "", 2, 66},        // completion naming a block already passed
        {2, 3, 0, "", 3, 66},        // releases block 3 and starts the flash phase
    };
    for (const Step& s : steps)
    {
        dl.device_status(s.block, s.blocks, s.code, s.text);
        QCoreApplication::processEvents();
        EXPECT_EQ(log.blocks.size(), s.sent_after) << s.block << "/" << s.blocks << " code " << s.code;
        EXPECT_EQ(dl.progressBar->value(), s.bar_after) << s.block << "/" << s.blocks << " code " << s.code;
    }
    EXPECT_EQ(dl.labelMsg->text().toStdString(),
              "Writing KX48 Image To Flash ROM...\nThis may take several seconds.");
    EXPECT_TRUE(dl.flash_phase);
    // Once the last block is out the processor writes its flash, so the user can no longer cancel.
    EXPECT_FALSE(dl.cancelButton->isEnabled());
    // The remainder: 2049 - 2 * 1024 = 1.
    EXPECT_EQ(log.blocks.back().len, 1);
    EXPECT_EQ(log.blocks.back().block, 3);
    // The acknowledgement of the last block starts the flash wait afresh.
    for (int i = 0; i < 50; i++)
        dl.slot_timer();
    dl.device_status(3, 3, 0, "");
    QCoreApplication::processEvents();
    // The limit is 120 ticks counted from the last acknowledgement. If the 50 earlier ticks still
    // counted, the sum would be 169 and the box would already be there.
    for (int i = 0; i < 119; i++)
        dl.slot_timer();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.calls.empty());
    dl.slot_timer();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.last_text(), "Error: No response from the KX48 after Flash re-progam began.\n\n"
                                 "This could be a serious problem.\n");
}

// A status call that has taken the running dialog keeps it until the call is done: clearing
// the pointer waits for it, so the dialog is never destroyed under the receive thread.
TEST(FileDownloader, ClearingWaitsForAStatusCallInside)
{
    u8 data[4] = {1, 2, 3, 4};
    tsDownloadParams p("KX48");
    // Source 0 takes the image from buffer and buffer_size, while source 1 reads the named file.
    // The buffer is only pointed to, so it is kept alive for the whole test.
    p.source = 0;
    p.buffer = data;
    p.buffer_size = sizeof(data);
    std::unique_ptr<tcFileDownloader> dl(new tcFileDownloader(nullptr, p));
    dl->start();
    EXPECT_EQ(g_file_downloader, dl.get());
    // Three flags order the threads: inside says the status call has entered, release lets it go
    // on, cleared says that the other thread got past the clearing.
    std::atomic<bool> inside{false}, release{false}, cleared{false};
    // Runs on the receive thread, inside device_status.
    QObject::connect(
        dl.get(), &tcFileDownloader::sig_downloader_status, dl.get(),
        [&]
        {
            inside = true;
            QElapsedTimer t;
            t.start();
            // Holds the status call in place until released. The five-second cap keeps a failed
            // test from blocking for good.
            while (!release && t.elapsed() < 5000)
                std::this_thread::yield();
        },
        Qt::DirectConnection);
    std::thread rx([] { file_downloader_status_cb(1, 1, 2, "busy"); });
    // The closer thread may start only when the status call is known to be inside, otherwise the
    // clearing could win the race and prove nothing.
    ASSERT_TRUE(spin_until([&] { return inside.load(); }, 5000));
    std::thread closer(
        [&]
        {
            file_downloader_set(nullptr);
            cleared = true;
        });
    // Here a time-out is the wanted outcome: for 200 ms the clearing must not get through.
    EXPECT_FALSE(spin_until([&] { return cleared.load(); }, 200));
    release = true;
    rx.join();
    closer.join();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(g_file_downloader, nullptr);
    // The label is changed on the dialog's own thread after the status call has returned, so the
    // text has to be waited for.
    ASSERT_TRUE(spin_until([&] { return dl->labelMsg->text() == "busy"; }, 2000));
    dl.reset();
    file_downloader_status_cb(1, 1, 2, "late"); // nobody there: dropped
}

// An unusable source must end in a single error path: a box with the reason, a rejected dialog and
// no block sent. The box appears some time after start, hence the wait.
TEST(FileDownloader, SourcesThatCannotBeSent)
{
    struct Case
    {
        const char* what;
        int source;
        const char* file;
        const char* text;
    } cases[] = {
        {"null buffer", 0, "", "Error: Invalid buffer"},
        {"missing file", 1, "/nonexistent/fw.rbn", "Error: File read failed"},
        {"no file name", 1, "", "Error: File read failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SendLog log;
        MsgBoxes boxes;
        tsDownloadParams p(c.file, "KX48");
        p.source = c.source;
        p.ctx = &log;
        p.send_cb = &SendLog::cb;
        tcFileDownloader dl(nullptr, p);
        dl.start();
        ASSERT_TRUE(spin_until([&] { return !boxes.calls.empty(); }, 2000));
        EXPECT_EQ(boxes.last_text(), c.text);
        EXPECT_TRUE(log.blocks.empty());
        EXPECT_EQ(dl.result(), QDialog::Rejected);
    }
}

TEST(FileDownloader, SuccessWithoutRebootTextShowsNoBox)
{
    u8 data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SendLog log;
    MsgBoxes boxes;
    tsDownloadParams p("KX48");
    p.source = 0;
    p.buffer = data;
    p.buffer_size = sizeof(data);
    // An empty reboot text turns off the closing message; the dialog then simply accepts.
    p.text_reboot = "";
    p.ctx = &log;
    p.send_cb = &SendLog::cb;
    tcFileDownloader dl(nullptr, p);
    dl.start();
    ASSERT_EQ(log.blocks.size(), 1u);
    EXPECT_EQ(log.blocks[0].len, 10);
    // Completion straight after the only block, with no code 0 before it, is enough to finish.
    dl.device_status(1, 1, 1, "");
    ASSERT_TRUE(spin_until([&] { return dl.result() == QDialog::Accepted; }, 2000));
    EXPECT_TRUE(boxes.calls.empty());
}

// A processor that acknowledges each block before the send call has returned: every
// acknowledgement reaches the download, which then finishes without a time-out.
TEST(FileDownloader, AcknowledgementBeforeTheSendReturns)
{
    struct FastAck
    {
        // Each block number in the order of sending, so a lost or repeated block would show.
        std::vector<u16> sent;
        static void cb(void* ctx, u16 block, u16 blocks, u16, const u8*)
        {
            static_cast<FastAck*>(ctx)->sent.push_back(block);
            // Re-enters the downloader while its own send call is still on the stack. The block
            // must therefore already count as outstanding when the callback runs, or this
            // acknowledgement would be dropped as not matching.
            file_downloader_status_cb(block, blocks, 0, "");
            if (block == blocks) file_downloader_status_cb(block, blocks, 1, ""); // flash done
        }
    } proc;
    // Three blocks: 1024 + 1024 + 452 bytes.
    u8 data[2500] = {};
    MsgBoxes boxes;
    tsDownloadParams p("KX48");
    p.source = 0;
    p.buffer = data;
    p.buffer_size = sizeof(data);
    p.text_reboot = "";
    p.ctx = &proc;
    p.send_cb = &FastAck::cb;
    {
        tcFileDownloader dl(nullptr, p);
        dl.timer->stop();
        dl.start();
        ASSERT_TRUE(spin_until([&] { return dl.result() == QDialog::Accepted; }, 2000));
        EXPECT_EQ(proc.sent, (std::vector<u16>{1, 2, 3}));
        EXPECT_TRUE(boxes.calls.empty());
        // Accepting does not unregister the dialog; the pointer is cleared when the object is
        // destroyed.
        EXPECT_EQ(g_file_downloader, &dl);
    }
    EXPECT_EQ(g_file_downloader, nullptr); // a destroyed dialog is no longer the running one
}

namespace
{

// A small installation in a temporary folder: maps subfolder, ini file and, on request, a loader
// file. The host's start function only notes program and arguments, so no process is launched. It
// holds this, so the object must not be moved.
class LoaderWorld
{
public:
    QTemporaryDir tmp;
    std::unique_ptr<QDir> maps;
    std::unique_ptr<tcIniFile> ini;
    tcLinkDialogHost host;
    std::vector<std::pair<QString, QStringList>> started;

    LoaderWorld()
    {
        QDir(tmp.path()).mkpath("maps");
        maps.reset(new QDir(tmp.filePath("maps")));
        g_maps_dir = maps.get();
        ini.reset(new tcIniFile(tmp.filePath("kx48pro.ini").toUtf8().constData(), INI_MODE_XML));
        host.app_dir = tmp.path();
        host.start_detached = [this](const QString& p, const QStringList& a)
        {
            started.push_back({p, a});
            // Reports a successful start, which lets lbn_dlg return true.
            return true;
        };
    }
    ~LoaderWorld() { g_maps_dir = nullptr; }
    void make_loader()
    {
        // An empty file will do, as nothing is executed and only its presence is tested.
        QFile f(tmp.filePath("lbn_loader.exe"));
        f.open(QIODevice::WriteOnly);
    }
};

// Captures the debug lines.
std::vector<std::string> g_lines;
// Debug lines can come from threads other than the test's, so additions to g_lines are locked.
std::mutex g_lines_lock;
void capture(const char* fmt, va_list args)
{
    // Formatted before taking the lock, which is then held only for the addition.
    tcString s = dbg_format_line(fmt, args);
    std::lock_guard<std::mutex> l(g_lines_lock);
    g_lines.push_back(s.buf);
}

} // namespace

// Both a current device and the loader file are needed. If either is missing, the call returns
// false without a message box, and the caller has to go by the return value.
TEST(FrontPanelUpgrade, StartsTheLoaderOnlyWithDeviceAndLoader)
{
    struct Case
    {
        const char* what;
        bool device, loader;
        bool started;
    } cases[] = {
        {"no device", false, true, false},
        {"no loader", true, false, false},
        {"both", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoaderWorld w;
        tcDeviceList list;
        if (c.device)
        {
            tcDeviceRec* r = new tcDeviceRec("studio");
            r->ip = "127.0.63.9";
            list.add(r);
            list.current_index = 0;
        }
        if (c.loader) w.make_loader();
        MsgBoxes boxes;
        EXPECT_EQ(tcFirmwareUpgrade::lbn_dlg(&w.host, &list, w.ini.get()), c.started);
        EXPECT_EQ(w.started.size(), c.started ? 1u : 0u);
        EXPECT_TRUE(boxes.calls.empty());
        if (c.started)
        {
            EXPECT_EQ(w.started[0].first, QDir(w.tmp.path()).absoluteFilePath("lbn_loader.exe"));
            // The ini has no entries here, so host and account word are the built-in defaults. The
            // host is not the address of the device record. The account word is passed twice, as
            // user and as password.
            EXPECT_EQ(w.started[0].second,
                      (QStringList{"-sig", "TANDOR SELVANE LBN UPGRADE", "-a", "Selvane Front Panel Upgrade",
                                   "-auto", "-host", "192.168.1.200", "-u", "selvan", "-p", "selvan", "-t",
                                   "FTP"}));
        }
    }
}

// Settings from the ini must reach the loader unchanged, while the debug output may show the
// account word only as stars. The second half tries host values that must be refused.
TEST(FrontPanelUpgrade, AccountWordFromTheIniAndMaskedInTheLog)
{
    LoaderWorld w;
    w.make_loader();
    tcDeviceList list;
    tcDeviceRec* r = new tcDeviceRec("studio");
    r->ip = "127.0.63.9";
    list.add(r);
    list.current_index = 0;
    w.ini->set_string("LBN", "account", "qwerty");
    w.ini->set_string("LBN", "host", "10.1.2.3");
    g_lines.clear();
    dbg_set_print_hook(&capture);
    bool ok = tcFirmwareUpgrade::lbn_dlg(&w.host, &list, w.ini.get());
    // Removed before the assertions, since a failing ASSERT leaves the test at once and would keep
    // the hook installed.
    dbg_set_print_hook(nullptr);
    ASSERT_TRUE(ok);
    ASSERT_EQ(w.started.size(), 1u);
    QStringList args = w.started[0].second;
    // Items 6 to 10 of the argument list: the value after -host, then -u and -p, each with its
    // word.
    EXPECT_EQ(args.mid(6, 5), (QStringList{"10.1.2.3", "-u", "qwerty", "-p", "qwerty"}));
    // Guards against an empty success: without a logged command line the search for the word would
    // pass for lack of lines.
    bool logged = false;
    for (const std::string& l : g_lines)
    {
        EXPECT_EQ(l.find("qwerty"), std::string::npos) << l;
        if (l.find("lbn_loader.exe -sig TANDOR SELVANE LBN UPGRADE") != std::string::npos)
        {
            logged = true;
            EXPECT_NE(l.find("-u ****** -p ******"), std::string::npos) << l;
        }
    }
    EXPECT_TRUE(logged);

    // A host that is not a plain dotted quad is never handed to the loader.
    w.started.clear();
    // One group too few, a group above 255, a valid address followed by an extra argument, and a
    // host name. The third matters because added text could otherwise reach the loader's command
    // line.
    for (const char* bad : {"10.1.2", "10.1.2.300", "10.1.2.3 -x", "host.example"})
    {
        w.ini->set_string("LBN", "host", bad);
        EXPECT_FALSE(tcFirmwareUpgrade::lbn_dlg(&w.host, &list, w.ini.get())) << bad;
    }
    EXPECT_TRUE(w.started.empty());
}
