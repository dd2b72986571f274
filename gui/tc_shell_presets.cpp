/*
 * Connects the preset library to the shell and disconnects it again at close. Setup fills the
 * environment from the folders and icons, creates the quick-save and installs the callbacks of the
 * processor box; the take command owns one dialog at a time through g_preset_take_dlg.
 */
#include "gui/tc_shell_presets.h"

#include "gui/tc_preset_transfer.h"
#include "gui/tc_shell_env.h"
#include "presets/c_presets_dlg.h"
#include "presets/tc_pdlg_arc_box.h"
#include "presets/tc_preset_take_dlg.h"
#include "presets/tc_presets_env.h"
#include "presets/tc_qsave_ab.h"

#include <QDir>
#include <QPointer>

namespace
{
// The transfer window of the library's processor box; its parent may go first.
class tcShellArcProgress : public tcArcProgress
{
public:
    // The QPointer turns null when the parent deletes the window, so update() then does nothing
    // and the destructor deletes null, which is harmless.
    explicit tcShellArcProgress(QWidget* parent) : window(new tcGrabPushProgress(parent)) { window->show(); }
    ~tcShellArcProgress() override { delete window.data(); }
    void update(int index, int count, const QString& text) override
    {
        if (window) window->update(index, count, text);
    }

private:
    QPointer<tcGrabPushProgress> window;
};
} // namespace

void shell_presets_setup(QObject* summary_source)
{
    // Without both folders nothing is created and the globals stay as they were.
    if (!g_presets_dir || !g_favorites_dir) return;
    auto* env = new tsPresetsEnv;
    env->presets = *g_presets_dir;
    env->favorites = *g_favorites_dir;
    env->folder = g_icon_folder;
    env->pfolder = g_icon_pfolder;
    env->doc = g_icon_doc;
    env->pdoc = g_icon_pdoc;
    env->updoc = g_icon_updoc;
    env->mpdoc = g_icon_mpdoc;
    g_presets_env = env;
    g_qsave = new tcQSaveAB(*g_presets_dir);
    g_arc_box_shell.open_progress = [](QWidget* parent) { return new tcShellArcProgress(parent); };
    g_arc_box_shell.save_to_slot = pset_save_to_slot;
    g_presets_summary_source = summary_source;
}

void shell_presets_take(QWidget* window, bool online, const char* device_name)
{
    // Deleting null is harmless, so the first call needs no test. The dialog is a child of window,
    // so shell_presets_close must run while window still exists, or this pointer would outlive its
    // dialog.
    delete g_preset_take_dlg;
    g_preset_take_dlg = new tcPresetTakeDlg(online, device_name, window);
    g_preset_take_dlg->show();
    g_preset_take_dlg->raise();
    g_preset_take_dlg->activateWindow();
}

void shell_presets_close()
{
    // The source and callbacks go first, so nothing deleted below can be reached through them.
    g_presets_summary_source = nullptr;
    g_arc_box_shell = tsArcBoxShell();
    delete g_preset_take_dlg;
    g_preset_take_dlg = nullptr;
    delete g_qsave;
    g_qsave = nullptr;
    delete g_presets_env;
    g_presets_env = nullptr;
}
