/*
 * Moves whole presets to and from the processor and keeps the GUI responsive while it waits for
 * the result. Grabber and pusher follow one pattern: refuse if a transfer is running, clear done,
 * open the slot, note the drop counter, send, wait, and set the slot back to idle. The shared wait
 * runs a nested event loop that polls the done flag and gives up on a lost link or a time-out.
 * Saving the live preset takes another path: it stores to the local table first, then sends
 * without waiting.
 */
#include "gui/tc_preset_transfer.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_debug.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_shell.h"
#include "params/tc_live_settings.h"
#include "params/ts_preset_table.h"
#include "presets/pset_table_store.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

// Compared for inequality alone, so its absolute value does not matter, just that it changes with
// a drop.
std::atomic<u32> tcPresetTransferWait::link_drops{0};
std::atomic<int> tcPresetTransferWait::timeout_ms{tcPresetTransferWait::DEFAULT_TIMEOUT_MS};
// A count and not a flag, because an event handled inside one wait can start another: two nested
// waits give 2.
std::atomic<int> tcPresetTransferWait::waiting{0};

tcKpIface* tcPresetTransferWait::connected_iface()
{
    tcKpIface* iface = g_kp_iface;
    // Null stands for both no interface and no connection, so callers need a single test.
    return iface && iface->is_connected() ? iface : nullptr;
}

// Returns 0 when done was set and the link held throughout, otherwise -1. The caller must read
// drops_at_start before it sends, or a drop during the send goes unnoticed.
int tcPresetTransferWait::wait(std::atomic<u8>& done, tcKpIface* iface, u32 drops_at_start)
{
    QElapsedTimer clock;
    clock.start();
    // Read once, so a change of the time-out affects the next wait and not this one.
    const int limit = timeout_ms.load();
    // The interface is only touched while it is still the current one; a drop in between is
    // seen through the counter even when the link came back at once.
    auto lost = [&]
    { return link_drops.load() != drops_at_start || g_kp_iface != iface || !iface->is_connected(); };
    auto over = [&] { return done.load() != 0 || lost() || clock.elapsed() >= limit; };
    // The answer or a drop may already have come while the caller was sending; then no loop is
    // started.
    if (!over())
    {
        // The receive thread sets done without posting anything: a short poll wakes the loop.
        QEventLoop loop;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll, &QTimer::timeout, &loop,
                         [&]
                         {
                             if (over()) loop.quit();
                         });
        poll.start(1);
        waiting++;
        loop.exec();
        waiting--;
    }
    // Judged afresh after the loop: an answer that arrives just as the time runs out still counts,
    // while one followed by a drop does not.
    return done.load() != 0 && !lost() ? 0 : -1;
}

namespace
{
// Wait cursor on the owner for the transfer's length; an owner deleted meanwhile is left alone.
class tcWaitCursor
{
public:
    // A null owner is allowed and means no cursor change. The QPointer turns null when the widget
    // is deleted, which the destructor relies on.
    explicit tcWaitCursor(QWidget* owner) : m_owner(owner)
    {
        if (m_owner) m_owner->setCursor(Qt::WaitCursor);
    }
    ~tcWaitCursor()
    {
        if (m_owner) m_owner->setCursor(Qt::ArrowCursor);
    }

private:
    QPointer<QWidget> m_owner;
};
} // namespace

// Fetches one preset into the shared settings buffer and copies it to out on success alone; on -1
// out is unchanged. A null out is allowed.
int tcLinkPresetGrabber::grab_preset(QWidget* cursor_owner, u8 want, SETTINGS* out)
{
    // A grab started from an event handled while another waits would take over its slot.
    if (want >= PSET_TABLE_SLOTS || slot.load() != PSET_SLOT_IDLE) return -1;
    dbg_print("tcPresetGrabber::grab_preset %d", want);
    tcKpIface* iface = tcPresetTransferWait::connected_iface();
    if (!iface) return -1;
    tcWaitCursor cursor(cursor_owner);
    {
        // Nothing of an earlier fetch survives; reset while no chunk is taken (slot idle).
        SETTINGS defaults;
        *settings = defaults;
    }
    // Cleared before the slot opens; the other way round, this line could wipe out a completion
    // that the receive thread has just set.
    done = 0;
    slot = want;
    const u32 drops = tcPresetTransferWait::link_drops.load();
    iface->send_pset_req_msg(0, want);
    const int result = tcPresetTransferWait::wait(done, iface, drops);
    // Closing the slot before the copy keeps further chunks out of the buffer while it is read.
    slot = PSET_SLOT_IDLE;
    if (result == 0 && out) *out = *settings;
    return result;
}

int tcLinkPresetPusher::push_preset(QWidget* cursor_owner, u8 want, SETTINGS& values,
                                    const tsPresetSummary& summary)
{
    // Refuses a second push that is started from an event handled during the wait of the first.
    if (want >= PSET_TABLE_SLOTS || slot.load() != PSET_SLOT_IDLE) return -1;
    dbg_print("tcPresetPusher::push_preset %d", want);
    tcKpIface* iface = tcPresetTransferWait::connected_iface();
    if (!iface) return -1;
    tcWaitCursor cursor(cursor_owner);
    done = 0;
    slot = want;
    const u32 drops = tcPresetTransferWait::link_drops.load();
    // Values and summary go out back to back, and one wait covers both.
    iface->send_pset_msg(0, want, &values);
    iface->send_pset_sum_msg(0, want, &summary);
    const int result = tcPresetTransferWait::wait(done, iface, drops);
    slot = PSET_SLOT_IDLE;
    return result;
}

tcGrabPushProgress::tcGrabPushProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Preset Transfer");
    setMinimumSize(16, 75);
    // 16777215 is the largest size Qt allows a widget, so the width is free while the height is
    // fixed at 75.
    setMaximumSize(16777215, 75);
    setSizeGripEnabled(true);
    QVBoxLayout* box = new QVBoxLayout(this);
    box->setSpacing(6);
    box->setContentsMargins(9, 9, 9, 9);
    bar = new QProgressBar(this);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setOrientation(Qt::Horizontal);
    bar->setInvertedAppearance(false);
    bar->setAlignment(Qt::AlignLeft);
    box->addWidget(bar);
    label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    box->addWidget(label);
    QHBoxLayout* row = new QHBoxLayout();
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    box->addLayout(row);
    resize(QSize(305, 110).expandedTo(minimumSizeHint()));
    dlg_prepare(this);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    setWindowModality(Qt::ApplicationModal);
}

void tcGrabPushProgress::update(int index, int count, const QString& text)
{
    // Computed in 64 bits because index * 100 leaves the int range above about 21 million. 3 of 8
    // gives 37, a count of 0 gives 0, and 9 of 8 gives 112, which is clamped to 100.
    const qint64 percent = count > 0 ? (qint64)index * 100 / count : 0;
    bar->setValue((int)qBound<qint64>(0, percent, 100));
    label->setText(text);
}

// Saves the live preset under a new name. An offline link or a locked destination is reported to
// the user; a missing object or a slot beyond the table ends the call silently.
void pset_save_to_slot(u8 slot, const char* name)
{
    tcLinkDialogHost* host = g_dialog_host;
    tcLiveSettings* live = g_live_settings;
    tsPresetTable* table = g_preset_table;
    if (!host || slot >= PSET_TABLE_SLOTS) return;
    // The link may have dropped while the name was asked for: the user must not think it saved.
    if (host->conn_state.load() != tcLinkDialogHost::STATE_ONLINE)
    {
        dlg_message(host->window, QMessageBox::Information, "Save preset",
                    "Unable to save preset. The processor is not on line.");
        return;
    }
    if (!live || !table) return;

    tsPresetSummary entry;
    // The lock counts for a used entry alone; an unused one can be overwritten whatever its lock
    // field holds.
    if (pset_table_get(table, slot, &entry) == 0 && entry.used && entry.lock != 0)
    {
        dlg_message(host->window, QMessageBox::Warning, "Save preset", "The destination preset is locked.");
        return;
    }
    const u16 active = live->get_active_slot();
    SETTINGS* values = live->get_settings(active);
    tsPresetSummary copy;
    if (!values || live->get_summary(active, &copy) != 0) return;
    // The new name goes into a copy, so the summary of the live slot is not renamed by this line.
    name40_set(copy.name, name ? name : "");
    pset_table_store(table, slot, values, &copy);
    // Read back after storing, so that the summaries sent below match what the table holds.
    pset_table_get(table, slot, &entry);

    if (tcKpIface* iface = g_kp_iface)
    {
        iface->send_pset_msg(0, slot, values);
        iface->send_pset_rename_msg(0, slot, name ? name : "");
        iface->send_pset_sum_msg(0, slot, &entry);
        // The active slot is given the saved entry too, so that its summary on the processor
        // carries the new name.
        iface->send_settings_info_msg(0, (u8)active, &entry);
    }
    // Announced even without an interface, since the local table has changed in either case.
    if (tcLinkShell* shell = g_link_shell) shell->emit_summary_changed();
}
