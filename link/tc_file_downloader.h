// "Download Progress": sends a file to the processor block by block, each block released by
// the processor's acknowledgement of the one before, and follows the flash phase after the
// last block. Silence is an error: ack_ticks seconds while sending, flash_ticks while the
// processor writes its flash.
#pragma once

#include "cmn/util/tc_types.h"

#include <QDialog>
#include <QString>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

struct tsDownloadParams
{
    int source; // 1 file, 0 memory
    const u8* buffer;
    u32 buffer_size;
    QString file_name;
    u16 block_size;
    void* ctx;
    int ack_ticks;
    int flash_ticks;
    QString text_no_response;
    QString text_flash_no_response;
    QString text_reboot;
    QString text_writing;
    void (*send_cb)(void* ctx, u16 block, u16 blocks, u16 len, const u8* data);

    explicit tsDownloadParams(const char* device_word);
    tsDownloadParams(const char* file_name, const char* device_word);
};

class tcFileDownloader : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        STATUS_SUCCESS = 1,
        STATUS_TEXT = 2,
        STATUS_FAILURE = 3,
    };

    tsDownloadParams params;
    QString status_text;
    u16 total_blocks;
    u16 current_block;
    u32 offset;
    u32 size;
    bool flash_phase;
    int flash_countdown;
    int ack_countdown;
    bool finished; // success or failure shown; later statuses are dropped
    QTimer* timer;
    QProgressBar* progressBar;
    QLabel* labelMsg;
    QPushButton* cancelButton;

    // Checks the source and counts the blocks; nothing is sent before start().
    tcFileDownloader(QWidget* parent, const tsDownloadParams& params);
    ~tcFileDownloader() override;

    // Makes this the running download (g_file_downloader), then sends the first block: the
    // processor may acknowledge it before the send call has even returned.
    void start();

    // Receive thread: one DOWNLOAD_STATUS_MSG.
    void device_status(u16 block, u16 blocks, u16 code, const char* text);
    void send_next_block();

signals:
    void sig_downloader_status(int status);
    void sig_downloader_progress(int block, int blocks);
    void sig_downloader_ack(int block, int blocks);

public slots:
    void slot_downloader_status(int status);
    void slot_downloader_progress(int block, int blocks);
    void slot_downloader_ack(int block, int blocks);
    void slot_timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fail(const char* text);
    bool m_ready;      // the source checked out; start() may send
    std::mutex m_lock; // status_text, current_block and total_blocks across the two threads
};

// The running download, null otherwise. Set and cleared through file_downloader_set, whose
// lock the status callback holds for its whole call, so a dialog is never destroyed while a
// status call is inside it.
extern tcFileDownloader* g_file_downloader;
void file_downloader_set(tcFileDownloader* dl);
// The main window's download_status_cb: hands a status to the running download, if any.
void file_downloader_status_cb(u16 block, u16 blocks, u16 code, const char* text);
// The main window's download_send_cb: one block to the current interface, dropped when off line.
void file_downloader_send_cb(void* ctx, u16 block, u16 blocks, u16 len, const u8* data);
