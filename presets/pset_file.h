// Preset files (".kx48"): the SG binary form that the program writes (a signature line, then a
// body enciphered with RC4), the older binary form and the text form that it still reads.
#pragma once

#include "params/tc_settings.h"
#include "params/ts_preset_summary.h"

#include <QString>

class QWidget;

enum
{
    PSET_BODY_KEY_LEN = 7,
    PSET_HEADER_LINE_MAX = 1023, // the first line is read up to this many bytes
};

// The key of every preset body, in files and in factory packages. It only obfuscates.
extern const u8 PSET_BODY_KEY_DEFAULT[PSET_BODY_KEY_LEN];
// The program setting that may replace it: [PRESETS] body_key, 14 hex digits.
extern const char* const PSET_INI_SECTION;
extern const char* const PSET_INI_BODY_KEY;

// The key in use: the setting of g_app_ini when it holds 14 hex digits, else the default (an
// unusable setting gets a "WARNING: " line).
void pset_body_key(u8 key[PSET_BODY_KEY_LEN]);

// Results of the readers.
enum
{
    PSET_READ_OK = 0,
    PSET_READ_NOT_PRESET = 1,
    PSET_READ_CANNOT_OPEN = -1,
};

// Writes the SG form: name, extra texts and SG flag from the summary (the extra words are
// written 0), every value of the store in ascending id order. The file is replaced atomically:
// 0, or -1 with the old file left as it was.
int pset_file_write(const tsPresetSummary& summary, SETTINGS& values, const QString& path);
// Summary and values of a file of any form; the values are first set back to their defaults.
int pset_file_read(tsPresetSummary* summary, SETTINGS* values, const QString& path);
// The summary part only (name, extra fields, SG flag); used stays 0.
int pset_file_read_header(tsPresetSummary* summary, const QString& path);

int pset_file_read_bin_header(tsPresetSummary* summary, const QString& path);
int pset_file_read_bin_values(tsPresetSummary* summary, SETTINGS* values, const QString& path);
int pset_file_read_text_header(tsPresetSummary* summary, const QString& path);
int pset_file_read_text_values(tsPresetSummary* summary, SETTINGS* values, const QString& path);

// Rewrites the file in the SG form with a new stored name: 0, or the read's result (the file is
// untouched), or -1 when the write failed.
int pset_file_rename(const QString& path, const char* name);

// Cuts the line at its first CR or LF, then at its first colon and the colon after that;
// every part that is absent points at an empty text.
void pset_split_header(char* line, char** signature, char** name, char** rest);

// "Success", "Invalid File Type" or "Unknown Error" for a read result.
QString pset_file_result_text(int code);
// A warning box "Error" with format's "%s" replaced by the result's text.
void pset_file_error_box(QWidget* parent, const char* format, int code);

// The file name (with ".kx48") a preset name is saved under: no separators, no control
// characters, no "..", no leading dot; never empty.
QString pset_file_name_for(const char* name);
