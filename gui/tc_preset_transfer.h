// Whole presets between the processor and the program: the grabber and pusher that send their
// request on the current processor interface and wait for the answer, the progress window of a
// transfer of several presets, and the save of the live preset into a processor slot.
//
// Callers outside gui/ reach the transfers through g_preset_grabber->grab_preset and
// g_preset_pusher->push_preset (params/tc_preset_grabber.h), and the recall into the live
// preset through pset_recall_live (params/pset_copy.h).
#pragma once

#include "cmn/util/tc_types.h"
#include "params/tc_preset_grabber.h"

#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class tcKpIface;

// The wait both transfers share: pumps the GUI thread's events until the record's done flag is
// set, the connection drops or is replaced, or the deadline passes.
class tcPresetTransferWait
{
public:
    enum
    {
        DEFAULT_TIMEOUT_MS = 5000,
    };

    // Counted by the main window on every disconnect of the processor interface (any thread):
    // a wait that sees it change ends with -1 even if the link came back at once.
    static std::atomic<u32> link_drops;
    // How long a transfer waits for the processor's answer; tests shorten it.
    static std::atomic<int> timeout_ms;
    // Transfers waiting now (their event pumping runs whatever arrives, a close included).
    static std::atomic<int> waiting;
    // Ends every waiting transfer with -1.
    static void abandon() { link_drops++; }

    // The connected current interface, else null.
    static tcKpIface* connected_iface();
    // 0 when done was set while iface stayed current, connected and not dropped; else -1.
    static int wait(std::atomic<u8>& done, tcKpIface* iface, u32 drops_at_start);
};

class tcLinkPresetGrabber : public tcPresetGrabber
{
public:
    // -1 for a slot of 80 or more (255 included), while another grab waits, off line, on time-out
    // and on a dropped connection; settings is reset to defaults before each request, so nothing
    // of an earlier fetch survives.
    int grab_preset(QWidget* cursor_owner, u8 slot, SETTINGS* out) override;
};

class tcLinkPresetPusher : public tcPresetPusher
{
public:
    // -1 for a slot of 80 or more, while another push waits, off line, on time-out and on a
    // dropped connection; 0 once the processor's summary of the slot arrived.
    int push_preset(QWidget* cursor_owner, u8 slot, SETTINGS& values,
                    const tsPresetSummary& summary) override;
};

// "Preset Transfer": a progress bar and a label, application-modal.
class tcGrabPushProgress : public QDialog
{
    Q_OBJECT

public:
    QProgressBar* bar = nullptr;
    QLabel* label = nullptr;

    explicit tcGrabPushProgress(QWidget* parent);
    // Bar at index * 100 / count (0 for a count of 0 or below), label = text.
    void update(int index, int count, const QString& text);
};

// Stores the live preset under name into processor slot 0..79 without waiting: only on line
// (off line the user is told it was not saved); a locked destination is refused with "The
// destination preset is locked.".
void pset_save_to_slot(u8 slot, const char* name);
