// A preset's parameters as a printed report and as a CSV file, each in a short form for users
// and a long form (with [FACTORY] GURU) that adds ranges, defaults, flags and the box's globals.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;
class SETTINGS;
class tcGlobals;
class tcParamStore;

// One parameter's columns of the long forms, already formatted.
struct tsReportFields
{
    QString type_letter; // "F", "I", "B"
    QString type_word;   // "float", "int", "bool"
    QString min, max, def, value;
    QString text; // the displayed value
};

// The front-panel code and the login and access-code checksums: never shown in a long form.
bool pset_report_global_masked(unsigned id);
tsReportFields pset_report_fields(const tcParamStore& store, unsigned id, bool masked);

// The report's lines after its header; globals may be null (no global lines then).
QStringList pset_report_lines(const SETTINGS& values, const tcGlobals* globals, bool long_form);
// The whole CSV file.
QByteArray pset_csv_text(const SETTINGS& values, const tcGlobals* globals, bool long_form);
// Replaces the file at path atomically; false when it could not be written.
bool pset_write_csv(const QString& path, const SETTINGS& values, const tcGlobals* globals, bool long_form);

void pset_print_report(QWidget* parent, SETTINGS* values, const char* subtitle);
void pset_export_csv(QWidget* parent, SETTINGS* values, const char* caption, const char* start_folder);
