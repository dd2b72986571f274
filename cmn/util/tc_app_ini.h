// The program ini: a configuration store with the factory switches that the pages and the
// preset library ask for. The switches are read on every query, so an edited ini takes effect
// without a restart of the asking code.
#pragma once

#include "cmn/util/tc_ini_file.h"

// Section and key names of the factory switches.
extern const char* const APP_INI_FACTORY;
extern const char* const APP_INI_GURU;
extern const char* const APP_INI_KTEST02;
extern const char* const APP_INI_TECH;
extern const char* const APP_INI_STAY_VIRGIN;

class tcAppIni : public tcIniFile
{
public:
    tcAppIni(const char* path, int mode, bool private_file = false) : tcIniFile(path, mode, private_file) {}

    // [FACTORY] KTEST02: the three factory test pages may be shown.
    bool test_pages_enabled();
    // [FACTORY] GURU: the factory functions and long forms of the preset library.
    bool guru_mode();
    // [FACTORY] TECH, an integer: not 0 allows the factory lock of presets.
    bool tech_mode();
};
