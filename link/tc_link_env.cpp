/*
 * Defines the shared ini and maps folder pointers, initially null.
 */
#include "link/tc_link_env.h"

tcAppIni* g_app_ini = nullptr;
QDir* g_maps_dir = nullptr;
