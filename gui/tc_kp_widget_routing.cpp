// Parameter change routing: the stores' change hooks mark dirty sets and post queued signals;
// the slots send the marked values to the processor and refresh the surface on the GUI thread.
// Also the live preset's SG flag and its modified mark.
#include "gui/kp8_widget.h"

#include "cmn/util/tc_app_ini.h"
#include "gui/tc_shell_env.h"
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_env.h"
#include "pages/tc_kp8_bench.h"
#include "params/tc_globals.h"
#include "params/tc_globals_dirty.h"
#include "params/tc_live_settings.h"
#include "params/tc_settings_dirty.h"

// An edit or a load marks both sets, one for the processor and one for the surface; a device
// change marks the surface set alone. A source that matches neither branch leaves no mark and
// posts nothing.
void tcKpWidget::setting_changed(u16 id, u16 slot, u8 source)
{
    if (source == CHANGE_SRC_EDIT || source == CHANGE_SRC_LOAD)
    {
        // The mark is set before its signal goes out, because the slot that handles the signal
        // finds its work through the marks.
        if (tcLiveSettingsDirty* map = g_map_settings_dirty) map->mark(slot, id);
        if (tcLiveSettingsDirty* gui = g_gui_settings_dirty) gui->mark(slot, id);
        emit sig_map_settings_dirty(slot);
        emit sig_gui_settings_dirty(slot);
    }
    else if (source == CHANGE_SRC_DEVICE)
    {
        // Shown, never sent back.
        if (tcLiveSettingsDirty* gui = g_gui_settings_dirty) gui->mark(slot, id);
        emit sig_gui_settings_dirty(slot);
    }
}

void tcKpWidget::global_changed(u16 id, u8 source)
{
    // Unlike a setting, a global that arrives with CHANGE_SRC_LOAD matches neither branch, so it
    // is neither marked nor sent.
    if (source == CHANGE_SRC_EDIT)
    {
        if (GLOBALS_DIRTY* map = g_map_globals_dirty) map->mark(id);
        emit sig_map_globals_dirty();
        if (GLOBALS_DIRTY* gui = g_gui_globals_dirty) gui->mark(id);
        emit sig_gui_globals_dirty();
    }
    else if (source == CHANGE_SRC_DEVICE)
    {
        if (GLOBALS_DIRTY* gui = g_gui_globals_dirty) gui->mark(id);
        emit sig_gui_globals_dirty();
    }
}

void tcKpWidget::slot_map_settings_dirty(int slot)
{
    // Off line the marks stay for the next send.
    if (tcKpIface* iface = g_kp_iface) iface->send_settings_msg(0, (u16)slot);
}

void tcKpWidget::slot_map_globals_dirty()
{
    tcKpIface* iface = g_kp_iface;
    GLOBALS_DIRTY* dirty = g_map_globals_dirty;
    // If either pointer is null the marks are left untouched, so a later signal can still send
    // them.
    if (iface && dirty) iface->send_globals_msg(0, dirty);
}

void tcKpWidget::slot_sgmap_version_update(int slot, int version)
{
    tcLiveSettings* live = g_live_settings;
    // The slot is narrowed to 16 bits below; without this test 65536 would wrap to slot 0.
    if (!live || slot < 0 || slot > 0xFFFF) return;
    bool changed = false;
    {
        // The receive thread writes the same flag under this lock.
        tcMutexLocker lock(*tcSettings::mutex());
        tsPresetSummary summary;
        if (live->get_summary((u16)slot, &summary) != 0) return;
        // KP8Widget posts this for one edit after another. The first edit changes the flag and is
        // sent; the following ones find it equal and stop here, so a long drag does not flood the
        // link.
        if (summary.sg_flag != (u16)version)
        {
            summary.sg_flag = (u16)version;
            changed = live->set_summary((u16)slot, &summary) == 0;
        }
    }
    // The lock is already released here, so sending does not hold up the receive thread. A failed
    // set_summary also ends here, and the processor is not told.
    if (!changed) return;
    if (tcKpIface* iface = g_kp_iface) iface->send_sgmap_version_msg(0, (u16)slot, (u16)version);
}

void tcKpWidget::slot_crc_check()
{
    // The modified mark is not stored: it is worked out anew by comparing checksums of the live
    // values with those kept in the slot's summary.
    tcLiveSettings* live = g_live_settings;
    if (conn_state != 3 || !live || !kp_bench) return;
    const u16 active = live->get_active_slot();
    tsPresetSummary summary;
    SETTINGS* values = live->get_settings(active);
    if (!values || live->get_summary(active, &summary) != 0) return;
    u32 crc = 0, io_crc = 0;
    u16 count = 0;
    values->checksum(&crc, &count);
    values->checksum_io(&io_crc, &count);
    const bool follow = g_globals && g_globals->get_bool(GLOBAL_ID_SYS_FOLLOW);
    // With equal crc but different io_crc the preset counts as unmodified while
    // GLOBAL_ID_SYS_FOLLOW is off and as modified while it is on.
    const bool modified = summary.crc != crc || (follow && summary.io_crc != io_crc);
    set_preset_text(summary.get_name().buf, modified ? 1 : 0);
}

void KP8Widget::setting_changed(u16 id, u16 slot, u8 source)
{
    // Posted first, so the processor learns of the edit's mark before the value itself.
    if (source == CHANGE_SRC_EDIT)
    {
        // Without settings of the program, or without the key in them, the edit is flagged; a
        // stored true suppresses the flag.
        tcAppIni* ini = g_app_ini;
        if (!ini || !ini->get_bool(APP_INI_FACTORY, APP_INI_STAY_VIRGIN, false))
            emit sig_sgmap_version_update(slot, SG_FLAG_PRO_TWEAKED);
    }
    tcKpWidget::setting_changed(id, slot, source);
}

void KP8Widget::slot_gui_settings_dirty(int slot)
{
    tcLiveSettings* live = g_live_settings;
    tcLiveSettingsDirty* dirty_sets = g_gui_settings_dirty;
    if (!live || !dirty_sets || slot < 0 || slot > 0xFFFF) return;
    // These values serve to walk the parameter ids; the slot argument picks the dirty set.
    SETTINGS* values = live->get_settings(live->get_active_slot());
    SETTINGS_DIRTY* dirty = dirty_sets->get_slot((u16)slot); // null for the untracked slots
    if (!values || !dirty) return;
    u16 id;
    for (values->get_first_id(&id); id != PARAM_ID_END; values->get_next_id(&id))
    {
        if (!dirty->is_dirty(id)) continue;
        // Cleared before the broadcast, so a change marked while the pages update stays marked for
        // the next signal. It is cleared without a bench too.
        dirty->clear(id);
        if (kp_bench) kp_bench->broadcast_setting_changed(id, 0);
    }
}

void KP8Widget::slot_gui_globals_dirty()
{
    GLOBALS* globals = g_globals;
    GLOBALS_DIRTY* dirty = g_gui_globals_dirty;
    if (!globals || !dirty) return;
    tcDeviceRec* rec = current_device();
    u16 id;
    for (globals->get_first_id(&id); id != PARAM_ID_END; globals->get_next_id(&id))
    {
        if (!dirty->is_dirty(id)) continue;
        dirty->clear(id);
        // The mark is already gone at this point: globals skipped here are not shown later from
        // the same mark.
        if (!kp_bench || !rec || id == GLOBAL_ID_RCRC) continue;
        // Code and permissions are applied as a pair, so a change of either one reads both. If
        // both are marked the block runs twice with the same values.
        if (id == GLOBAL_ID_UCRC || id == GLOBAL_ID_UFLAGS)
        {
            // The access code and permissions belong to the device record and the lock.
            const u32 code = (u32)globals->get_int(GLOBAL_ID_UCRC);
            const u32 perms = (u32)globals->get_int(GLOBAL_ID_UFLAGS);
            rec->set_access(code, perms, rec->ulck);
            kp_bench->set_lock(code, perms, rec->ulck);
            // Bit 16 is the one set by the password dialog's Screen Changes box: a mask of 20 (16
            // + 4) leads to page 0, a mask of 5 does not.
            if (rec->ulck && code != 0 && (perms & 16)) kp_bench->set_page(0);
            continue;
        }
        kp_bench->broadcast_global_changed(id);
    }
}
