// The preset library's process-wide objects in the main window's life: its environment (the
// presets and favourites folders and the tree icons), quick-save A/B and the take dialog.
#pragma once

class QObject;
class QWidget;

// In setup, after the folders, the icons and g_live_settings exist: fills g_presets_env, creates
// g_qsave over the presets folder and gives the library's processor box the transfer window and
// the save into a slot; the library windows refill on summary_source's sig_summary_changed().
void shell_presets_setup(QObject* summary_source);
// The take command: replaces any open take dialog by a new one (listing the processor's presets
// when online) with window as parent, and shows, raises and activates it.
void shell_presets_take(QWidget* window, bool online, const char* device_name);
// In the close handler: takes back what the library was given, then deletes the take
// dialog, the quick-save and the environment, in that order, clearing their pointers. Safe to call
// twice.
void shell_presets_close();
