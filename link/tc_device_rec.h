// One known processor: name, address text and access values, kept in its own record file
// "<name>.cfg" (XML configuration form) in the maps folder.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

#include <QDir>
#include <QString>

class tcIniFile;

class tcDeviceRec
{
public:
    enum
    {
        NAME_LEN = 40,
        PRESET_SLOTS = 80,
    };

    char name[NAME_LEN]; // zero-filled; no terminator when 40 bytes long
    tcString ip;
    tcIniFile* ini;
    QDir preset_folder; // cached preset files; only used when has_preset_folder
    bool has_preset_folder;
    u32 uflg;
    u32 ucrc;
    u32 rcrc;
    u32 rcrd;
    bool ulck;

    // Opens (never writes) the record file of name in the maps folder. The name is kept in
    // its file-safe form (safe_name), which is also what the file gives back at the next load.
    explicit tcDeviceRec(const char* name);
    // A record loaded from an existing file: it keeps that file even when the name read from it
    // was cut to 40 bytes, so it never reads or writes another device's file.
    tcDeviceRec(const char* name, const QString& file_path);
    ~tcDeviceRec();
    tcDeviceRec(const tcDeviceRec&) = delete;
    tcDeviceRec& operator=(const tcDeviceRec&) = delete;

    void set_access(u32 ucrc, u32 uflg, bool ulck);
    void set_ulck(bool ulck);
    void set_rcrc(u32 crc);
    void save_ip();

    // Deletes the record file of that name from the maps folder; a missing file is no error.
    static void remove_cfg_file(const char* name);
    void purge_cached_presets();

    tcString get_name() const;
    QString file_path() const { return m_path; }

    // A device name made fit to be a file name: every path separator and control character
    // an underscore, no "..", no leading or trailing dot, never empty, at most 40 bytes.
    static tcString safe_name(const char* name);
    // "<safe name>.cfg"
    static QString file_name_for(const char* name);
    // The absolute path of that file in the maps folder; empty when there is no maps folder.
    static QString file_path_for(const char* name);

    // Gives the record another name and the (new, empty) file of that name; ip stays, the
    // access values go back to their defaults. Used when a name's file is already taken.
    void rebind(const char* new_name);

private:
    QString m_path;
    void open_file(const QString& path);
    // Flushes the store: owner-only file and folder, never through a symbolic link.
    void write_back();
    void set_name(const char* text);
};
