// Process-wide objects of the application shell that the device link reads. The link library
// holds the pointers; the main window's setup sets them (its tcAppIni is a tcIniFile) and its
// close handler clears them. Tests point them at their own objects.
#pragma once

#include "cmn/util/tc_app_ini.h"

class QDir;

// The program ini ([NETWORK] nic_addr); GUI thread only. Null until the setup sets it.
extern tcAppIni* g_app_ini;
// The data folder's "maps" folder that holds the device record files. Null until set.
extern QDir* g_maps_dir;
