// Process-wide objects of the application shell. The main window's setup creates them and its
// close handler deletes and clears them; everything else reaches them through these pointers.
// (The parameter stores, dirty sets, preset table, preset helpers, processor and meter
// interfaces, g_app_ini and g_maps_dir are held by the libraries that use them.)
#pragma once

#include "cmn/util/tc_string.h"

#include <QIcon>

class QDir;
class tcDeviceList;
class tcKpWidget;
class tcQSaveAB;
class tcPresetTakeDlg;

extern QDir* g_app_dir;       // the current directory at setup
extern QDir* g_data_dir;      // Documents/"Kestrelton"/<data name>
extern QDir* g_presets_dir;   // "presets" in the data folder
extern QDir* g_favorites_dir; // "favorites" in the presets folder
extern QDir* g_skins_dir;     // "gp_skins" in the application folder; never deleted

extern tcDeviceList* g_device_list;
// Quick-save A/B and the modeless take dialog arrive with the preset library; until then null.
extern tcQSaveAB* g_qsave;
extern tcPresetTakeDlg* g_preset_take_dlg;

// The main window for the message handlers (set by main before setup).
extern tcKpWidget* g_main_window;

// Command-line values; the data name is "kx48" until "-data" replaces it.
extern tcString g_data_name;
extern tcString g_cmd_devname;
extern tcString g_cmd_devip;
extern tcString g_cmd_devtype;

// Preset-library icons.
extern QIcon g_icon_folder, g_icon_pfolder, g_icon_doc, g_icon_pdoc, g_icon_updoc, g_icon_mpdoc, g_icon_ldoc,
    g_icon_pldoc, g_icon_user;
