/*
 * Defines the shell's shared pointers, strings and icons. The pointers start null, which lets
 * other code test whether setup has run; of the strings only the data name starts with text.
 */
#include "gui/tc_shell_env.h"

QDir* g_app_dir = nullptr;
QDir* g_data_dir = nullptr;
QDir* g_presets_dir = nullptr;
QDir* g_favorites_dir = nullptr;
QDir* g_skins_dir = nullptr;

tcDeviceList* g_device_list = nullptr;
tcQSaveAB* g_qsave = nullptr;
tcPresetTakeDlg* g_preset_take_dlg = nullptr;
tcKpWidget* g_main_window = nullptr;

tcString g_data_name("kx48");
tcString g_cmd_devname;
tcString g_cmd_devip;
tcString g_cmd_devtype;

QIcon g_icon_folder, g_icon_pfolder, g_icon_doc, g_icon_pdoc, g_icon_updoc, g_icon_mpdoc, g_icon_ldoc, g_icon_pldoc,
    g_icon_user;
