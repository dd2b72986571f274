// Section/key configuration store over a Windows INI file (mode 0) or the XML form with root "INI"
// (mode 1, held in memory and written back when changed); other modes are inert.
#pragma once

#include "cmn/util/tc_string.h"

#include <QMap>
#include <QString>

enum
{
    INI_MODE_PROFILE = 0,
    INI_MODE_XML = 1,
    INI_MODE_INERT = 2,
};

class tcIniFile
{
public:
    int mode;
    QString path;
    bool dirty;
    QMap<QString, QString> values; // mode 1: "SECTION:key" -> value
    bool private_file;             // the file holds secrets: it is written 0600

    // A mode 1 file that exists but cannot be read whole is moved aside as "<path>.bad" (and the
    // move logged); when even that fails, the file is never written.
    tcIniFile(const char* path, int mode, bool private_file = false);
    ~tcIniFile();
    tcIniFile(const tcIniFile&) = delete;
    tcIniFile& operator=(const tcIniFile&) = delete;

    // Mode 1 and dirty: writes the file; dirty is cleared only when the write succeeded.
    void flush();

    void set_string(const char* section, const char* key, const char* value);
    void set_int(const char* section, const char* key, int value);
    void set_bool(const char* section, const char* key, bool value);
    void set_qstring(const char* section, const char* key, const QString& value);
    void set_tcstring(const char* section, const char* key, const tcString& value);

    void get_string(const char* section, const char* key, const char* dflt, char* buf, int size);
    int get_int(const char* section, const char* key, int dflt);
    bool get_bool(const char* section, const char* key, bool dflt);
    QString get_qstring(const char* section, const char* key, const char* dflt);
    void get_tcstring(const char* section, const char* key, const char* dflt, tcString& out);

    int load_xml(const char* path);
    // Replaces the file atomically; 0, or -1 (logged) when it could not be written.
    int save_xml();

private:
    bool m_keep_file;
};
