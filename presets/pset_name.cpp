/*
 * Checks a name's length, then its ends, then its bytes, and reports the first rule that fails as
 * display text.
 */
#include "presets/pset_name.h"

#include "params/ts_preset_summary.h"

#include <cstring>

namespace
{
const char k_extra_chars[] = "~!@#$%^&()_-+={}[];,";

// Bytes from 0x80 up, which make up every non-ASCII UTF-8 character, fall in no range and fail, so
// "é" is refused at its first byte.
bool name_char_ok(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') return true;
    // strchr also finds the terminating NUL, so zero has to be ruled out first.
    return c != 0 && std::strchr(k_extra_chars, c) != nullptr;
}

bool fail(QString* reason, const QString& text)
{
    if (reason) *reason = text;
    return false;
}
} // namespace

QString pset_name_chars_text()
{
    return QString("A-Z a-z space ") + k_extra_chars;
}

bool pset_name_valid(const char* name, QString* reason)
{
    const size_t len = name ? std::strlen(name) : 0;
    if (len < 1 || len > PSET_NAME_LEN) return fail(reason, "Invalid length");
    if (name[0] == ' ' || name[len - 1] == ' ') return fail(reason, "Can not start or end with a space");
    for (size_t i = 0; i < len; i++)
        if (!name_char_ok((unsigned char)name[i]))
            return fail(reason, QString("There are invalid characters in the name\n") +
                                    "Valid characters: " + pset_name_chars_text());
    if (reason) *reason = "Okay";
    return true;
}

bool pset_name_valid_qstring(const QString& name, QString* reason)
{
    return pset_name_valid(name.toUtf8().constData(), reason);
}
