// Reader and writer of Windows INI text ("[section]" lines, then "key=value" lines), standing in for
// the private-profile functions: section and key names match without regard to ASCII case.
#pragma once

#include "cmn/util/tc_types.h"

// Copies the value (blanks around it removed, one pair of enclosing quotes removed) or, when the key
// is missing, dflt into buf; always NUL-terminates within size. Returns the bytes copied.
int profile_get_string(const char* section, const char* key, const char* dflt, char* buf, int size,
                       const char* path);
// The value as an integer (decimal, or hexadecimal after 0x, with an optional sign); dflt when the
// key is missing or empty.
int profile_get_int(const char* section, const char* key, int dflt, const char* path);
// Replaces the key's value in place or adds it (and the section) at the end; the file is replaced
// atomically. False when the file could not be written.
bool profile_write_string(const char* section, const char* key, const char* value, const char* path);
