// The preset library's process-wide objects in the main window's life: its environment (the
// presets and favourites folders and the tree icons), quick-save A/B, the take dialog, and what
// the library window takes from the shell (the preset table's change signal, the transfer's
// progress window and the save into a processor slot).
#pragma once

class QObject;
class QWidget;

// In setup, after the folders, the icons and g_live_settings exist: fills g_presets_env, creates
// g_qsave over the presets folder, and gives the library window summary_source (an object with
// sig_summary_changed()) and the shell's progress window and slot save.
void shell_presets_setup(QObject* summary_source);
// The take command: replaces any open take dialog by a new one (listing the processor's presets
// when online) with window as parent, and shows, raises and activates it.
void shell_presets_take(QWidget* window, bool online, const char* device_name);
// In the close handler: deletes the take dialog, the quick-save and the environment, in that
// order, clearing their pointers, and takes back what the library window was given. Safe to
// call twice.
void shell_presets_close();
