#include "link/tc_link_env.h"

tcIniFile* g_app_ini = nullptr;
QDir* g_maps_dir = nullptr;
