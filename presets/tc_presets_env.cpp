/*
 * Defines the shared presets environment pointer, which starts out null.
 */
#include "presets/tc_presets_env.h"

tsPresetsEnv* g_presets_env = nullptr;
