/*
 * Answers each factory switch by looking up its key in the FACTORY section at every call; a
 * missing key counts as off.
 */
#include "cmn/util/tc_app_ini.h"

const char* const APP_INI_FACTORY = "FACTORY";
const char* const APP_INI_GURU = "GURU";
const char* const APP_INI_KTEST02 = "KTEST02";
const char* const APP_INI_TECH = "TECH";
const char* const APP_INI_STAY_VIRGIN = "STAY_VIRGIN";

bool tcAppIni::test_pages_enabled()
{
    return get_bool(APP_INI_FACTORY, APP_INI_KTEST02, false);
}

bool tcAppIni::guru_mode()
{
    return get_bool(APP_INI_FACTORY, APP_INI_GURU, false);
}

bool tcAppIni::tech_mode()
{
    return get_int(APP_INI_FACTORY, APP_INI_TECH, 0) != 0;
}
