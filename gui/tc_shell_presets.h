// The preset library's process-wide objects in the main window's life: its environment (the
// presets and favourites folders and the tree icons), quick-save A/B and the take dialog.
#pragma once

// In setup, after the folders, the icons and g_live_settings exist: fills g_presets_env and
// creates g_qsave over the presets folder.
void shell_presets_setup();
// In the close handler: deletes the take dialog, the quick-save and the environment, in that
// order, clearing their pointers. Safe to call twice.
void shell_presets_close();
