/*
 * Sends an image in numbered blocks, one at a time, and follows the device's replies to the end.
 * start registers the dialog as the global downloader and sends block 1; replies enter through
 * file_downloader_status_cb and device_status, which pass them on as queued signals. An
 * acknowledgement makes slot_downloader_ack send the next block, and after the last one the dialog
 * waits for the flash result. A one-second timer turns silence into a failure. m_lock covers
 * changes to offset, current_block and status_text, while s_downloader_lock guards the global
 * pointer.
 */
#include "link/tc_file_downloader.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_kp_iface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

tcFileDownloader* g_file_downloader = nullptr;
static std::mutex s_downloader_lock;

void file_downloader_set(tcFileDownloader* dl)
{
    std::lock_guard<std::mutex> l(s_downloader_lock);
    g_file_downloader = dl;
}

// The lock is held through device_status, so the dialog's destructor has to wait while a reply is
// being handled. This works because device_status just emits queued signals and returns; a slot
// run directly from here that took the lock again would deadlock.
void file_downloader_status_cb(u16 block, u16 blocks, u16 code, const char* text)
{
    std::lock_guard<std::mutex> l(s_downloader_lock);
    if (g_file_downloader) g_file_downloader->device_status(block, blocks, code, text);
}

// If there is no interface the block is dropped, and the ack countdown later reports the missing
// reply.
void file_downloader_send_cb(void*, u16 block, u16 blocks, u16 len, const u8* data)
{
    if (tcKpIface* iface = g_kp_iface) iface->send_download_msg(0, block, blocks, len, data);
}

static QString with_word(const char* text, const char* word)
{
    return QString(text).replace("%s", QString::fromUtf8(word ? word : ""));
}

// Source 1 reads the named file and other values read buffer. The tick counts are in seconds,
// since the timer fires once a second: 10 for a block reply and 120 for the flash write.
tsDownloadParams::tsDownloadParams(const char* device_word)
    : source(1), buffer(nullptr), buffer_size(0), block_size(1024), ctx(nullptr), ack_ticks(10),
      flash_ticks(120), text_no_response(with_word("No response from the %s.", device_word)),
      text_flash_no_response(with_word(
          "No response from the %s after Flash re-progam began.\n\nThis could be a serious problem.\n",
          device_word)),
      text_reboot(with_word("Reboot the %s for the changes to take effect.", device_word)),
      text_writing(
          with_word("Writing %s Image To Flash ROM...\nThis may take several seconds.", device_word)),
      send_cb(nullptr)
{
}

tsDownloadParams::tsDownloadParams(const char* file, const char* device_word) : tsDownloadParams(device_word)
{
    source = 1;
    file_name = QString::fromUtf8(file ? file : "");
}

tcFileDownloader::tcFileDownloader(QWidget* parent, const tsDownloadParams& p)
    : QDialog(parent), params(p), total_blocks(0), current_block(0), offset(0), size(0), flash_phase(false),
      flash_countdown(p.flash_ticks), ack_countdown(p.ack_ticks), finished(false), timer(nullptr),
      m_ready(false)
{
    setObjectName("tcFileDownloader");
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowSystemMenuHint) |
                   Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle("Download Progress");
    setMinimumSize(16, 110);
    setMaximumHeight(110);
    resize(360, 110);
    setSizeGripEnabled(true);

    QVBoxLayout* col = new QVBoxLayout(this);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName("progressBar");
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(true);
    progressBar->setValue(0);
    labelMsg = new QLabel("Down Loading...", this);
    labelMsg->setObjectName("labelMsg");
    col->addWidget(progressBar);
    col->addWidget(labelMsg);
    QHBoxLayout* row = new QHBoxLayout();
    row->addStretch();
    cancelButton = dlg_button(this, "cancelButton", "Cancel");
    row->addWidget(cancelButton);
    row->addStretch();
    col->addLayout(row);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &tcFileDownloader::slot_timer);
    connect(this, &tcFileDownloader::sig_downloader_status, this, &tcFileDownloader::slot_downloader_status,
            Qt::QueuedConnection);
    connect(this, &tcFileDownloader::sig_downloader_progress, this,
            &tcFileDownloader::slot_downloader_progress, Qt::QueuedConnection);
    connect(this, &tcFileDownloader::sig_downloader_ack, this, &tcFileDownloader::slot_downloader_ack,
            Qt::QueuedConnection);
    // The countdown begins at construction, not at start, so a dialog that is shown but not
    // started still reports no response after ack_ticks seconds.
    timer->start();

    u64 bytes = 0;
    if (params.source == 1)
    {
        // A missing or empty file gives 0 bytes and 0 blocks here; send_next_block is what reports
        // it.
        bytes = u64(QFileInfo(params.file_name).size());
    }
    else
    {
        if (!params.buffer || params.buffer_size == 0)
        {
            fail("Invalid buffer");
            return;
        }
        bytes = params.buffer_size;
    }
    if (params.block_size == 0)
    {
        fail("File read failed");
        return;
    }
    // Rounds up so that a short last block counts: 2500 bytes in blocks of 1024 give 3523 / 1024 =
    // 3 blocks, the last with 452 bytes.
    u64 blocks = (bytes + params.block_size - 1) / params.block_size;
    // Block numbers are 16 bits on the wire; a larger image cannot be numbered.
    if (blocks > 0xFFFF)
    {
        fail("File too large");
        return;
    }
    size = u32(bytes);
    total_blocks = u16(blocks);
    m_ready = true;
}

void tcFileDownloader::start()
{
    // Registered before the first block goes out, so that its reply finds this dialog. A second
    // call sends nothing once a block has gone.
    file_downloader_set(this);
    if (!m_ready || current_block != 0) return;
    send_next_block();
}

tcFileDownloader::~tcFileDownloader()
{
    // Never leave the status path pointing at a destroyed dialog.
    std::lock_guard<std::mutex> l(s_downloader_lock);
    if (g_file_downloader == this) g_file_downloader = nullptr;
}

// Takes the path of a device failure, so the message appears later from the event loop, even for a
// failure in the constructor. That is why the signals are connected before the checks there.
void tcFileDownloader::fail(const char* text)
{
    device_status(0, 0, 3, text);
}

void tcFileDownloader::send_next_block()
{
    std::vector<u8> buf(params.block_size);
    qint64 got = 0;
    if (params.source == 1)
    {
        QFile f(params.file_name);
        if (params.file_name.isEmpty() || size == 0 || !f.open(QIODevice::ReadOnly) || !f.seek(offset))
        {
            fail("File read failed");
            return;
        }
        got = f.read(reinterpret_cast<char*>(buf.data()), params.block_size);
        if (got <= 0)
        {
            fail("File read failed");
            return;
        }
    }
    else
    {
        u32 left = size - offset;
        got = left < params.block_size ? left : params.block_size;
        memcpy(buf.data(), params.buffer + offset, size_t(got));
    }
    u16 block, blocks;
    {
        // Progress is recorded before sending because a reply is matched against current_block and
        // may come before send_cb returns. The lock is released before the send, since
        // device_status takes the same one.
        std::lock_guard<std::mutex> l(m_lock);
        offset += u32(got);
        current_block++;
        block = current_block;
        blocks = total_blocks;
    }
    if (params.send_cb) params.send_cb(params.ctx, block, blocks, u16(got), buf.data());
}

// Turns a reply into signals: 0 acknowledges a block, 1 reports success, 2 is text, 3 a failure
// and 4 text with progress; other codes are ignored.
void tcFileDownloader::device_status(u16 block, u16 blocks, u16 code, const char* text)
{
    switch (code)
    {
    case 0:
    case 1:
    {
        bool match;
        {
            std::lock_guard<std::mutex> l(m_lock);
            match = block == current_block && blocks == total_blocks;
        }
        if (!match) return;
        if (code == 0)
        {
            emit sig_downloader_progress(block, blocks);
            emit sig_downloader_ack(block, blocks);
        }
        else
        {
            emit sig_downloader_status(STATUS_SUCCESS);
        }
        return;
    }
    case 2:
    case 3:
    case 4:
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            status_text = QString::fromUtf8(text ? text : "");
        }
        if (code == 4) emit sig_downloader_progress(block, blocks);
        emit sig_downloader_status(code == 3 ? STATUS_FAILURE : STATUS_TEXT);
        return;
    }
    default:
        return;
    }
}

void tcFileDownloader::slot_downloader_ack(int block, int)
{
    // Checked again because two replies for one block can both be queued: after the first for
    // block 5 sends block 6, the second finds 6 and sends nothing.
    if (block == current_block && current_block != total_blocks)
    {
        ack_countdown = params.ack_ticks;
        send_next_block();
    }
    // Tested after the send, so the flash wait can start before the last block is acknowledged.
    // With 3 blocks, the reply to block 2 sends block 3 and starts the wait; the reply to block 3
    // restarts that countdown.
    if (current_block == total_blocks)
    {
        if (!params.text_writing.isEmpty()) labelMsg->setText(params.text_writing);
        flash_countdown = params.flash_ticks;
        flash_phase = true;
        cancelButton->setEnabled(false);
    }
}

void tcFileDownloader::slot_downloader_progress(int block, int blocks)
{
    progressBar->setValue(blocks > 0 ? block * 100 / blocks : 0);
}

void tcFileDownloader::slot_downloader_status(int status)
{
    QString text;
    {
        std::lock_guard<std::mutex> l(m_lock);
        text = status_text;
    }
    // finished is set before the message box opens, so a status that arrives while it is up or
    // afterwards cannot end the dialog a second time.
    if (finished) return;
    switch (status)
    {
    case STATUS_SUCCESS:
        finished = true;
        cancelButton->setEnabled(false);
        timer->stop();
        if (!params.text_reboot.isEmpty())
            dlg_message(this, QMessageBox::Information, "Download Success", params.text_reboot);
        accept();
        break;
    case STATUS_TEXT:
        labelMsg->setText(text);
        break;
    case STATUS_FAILURE:
        finished = true;
        cancelButton->setEnabled(false);
        timer->stop();
        dlg_message(this, QMessageBox::Critical, "Download Error", "Error: " + text);
        reject();
        break;
    default:
        break;
    }
}

void tcFileDownloader::slot_timer()
{
    if (flash_phase)
    {
        // The test for above zero lets the timeout fire once per countdown and turns it off when
        // the tick count is 0. A count of 120 fails on the 120th tick.
        if (flash_countdown > 0 && --flash_countdown == 0)
        {
            {
                std::lock_guard<std::mutex> l(m_lock);
                status_text = params.text_flash_no_response;
            }
            emit sig_downloader_status(STATUS_FAILURE);
        }
    }
    else if (ack_countdown > 0 && --ack_countdown == 0)
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            status_text = params.text_no_response;
        }
        emit sig_downloader_status(STATUS_FAILURE);
    }
}

void tcFileDownloader::closeEvent(QCloseEvent* event)
{
    // Stopped here so that no timeout is reported for a dialog the user has closed.
    timer->stop();
    QDialog::closeEvent(event);
}
