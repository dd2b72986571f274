// The rule every preset name follows: 1 to 40 bytes, no space at either end, only letters,
// digits, inner spaces and a few punctuation characters (nothing outside ASCII).
#pragma once

#include <QString>

// True for a valid name; reason, when given, gets "Okay" or why the name fails.
bool pset_name_valid(const char* name, QString* reason);
// The same rule on the name's UTF-8 form.
bool pset_name_valid_qstring(const QString& name, QString* reason);
// The characters a name may hold, as the dialogs show them.
QString pset_name_chars_text();
