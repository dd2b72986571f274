/*
 * Turns a parameter store into text in two ways: as aligned lines for a printer and as
 * comma-separated rows for a file. Both walk the store by id. In the long form they share
 * pset_report_fields, which formats one parameter into columns, while the short form asks the
 * store directly for name and text. The two entry points at the end pick the form from the guru
 * setting, then send the text to the printer or to a file that replaces the old one on commit.
 */
#include "presets/pset_report.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "presets/tc_report_printer.h"

#include <QSaveFile>

namespace
{
const char k_mask[] = "****";

QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

// Without loaded settings this is false, which selects the short form.
bool guru()
{
    return g_app_ini && g_app_ini->guru_mode();
}

// Passes the ids to fn in the store's own order. get_next_id advances id in place and 0xFFFF marks
// the end, so that number cannot serve as a parameter's id.
template <typename Fn>
void for_each_id(const tcParamStore& store, Fn fn)
{
    u16 id = 0;
    store.get_first_id(&id);
    while (id != 0xFFFF)
    {
        fn(id);
        store.get_next_id(&id);
    }
}
} // namespace

bool pset_report_global_masked(unsigned id)
{
    return id == GLOBAL_ID_FP_PASSWORD || id == GLOBAL_ID_RCRC || id == GLOBAL_ID_UCRC;
}

tsReportFields pset_report_fields(const tcParamStore& store, unsigned id, bool masked)
{
    tsReportFields f;
    const u16 i = (u16)id;
    switch (store.get_type(i))
    {
    case MAP_TYPE_FLOAT:
        f.type_letter = "F";
        f.type_word = "float";
        f.min = QString::asprintf("%10.2f", store.get_float_min(i));
        f.max = QString::asprintf("%10.2f", store.get_float_max(i));
        f.def = QString::asprintf("%10.2f", store.get_float_default(i));
        f.value = QString::asprintf("%10.2f", store.get_float(i));
        break;
    case MAP_TYPE_INT:
        f.type_letter = "I";
        f.type_word = "int";
        f.min = QString::asprintf("%10d", (int)store.get_int_min(i));
        f.max = QString::asprintf("%10d", (int)store.get_int_max(i));
        f.def = QString::asprintf("%10d", (int)store.get_int_default(i));
        f.value = QString::asprintf("%10d", (int)store.get_int(i));
        break;
    case MAP_TYPE_BOOL:
        f.type_letter = "B";
        f.type_word = "bool";
        f.min = "--";
        f.max = "--";
        f.def = store.get_bool_default(i) ? "True" : "False";
        f.value = store.get_bool(i) ? "True" : "False";
        break;
    default:
        break;
    }
    f.text = QString::fromUtf8(store.get_text(i).buf);
    // Done last so that it overwrites what was formatted above. The value and its display text
    // show the same thing, so both are replaced; range and default stay readable.
    if (masked)
    {
        f.value = k_mask;
        f.text = k_mask;
    }
    return f;
}

QStringList pset_report_lines(const SETTINGS& values, const tcGlobals* globals, bool long_form)
{
    QStringList out;
    if (long_form && globals)
    {
        int n = 0;
        for_each_id(*globals, [&](u16 id) {
            const tsReportFields f = pset_report_fields(*globals, id, pset_report_global_masked(id));
            // Each %10.10s both pads and cuts to ten characters, which keeps the columns aligned:
            // a float limit of 100000000.00 prints as "100000000.".
            out << QString::asprintf("G: %-3d (%04x)-%s: [%10.10s, %10.10s, %10.10s: %10.10s] %-10s %s", ++n, id,
                                     utf8(f.type_letter).constData(), utf8(f.min).constData(), utf8(f.max).constData(),
                                     utf8(f.def).constData(), utf8(f.value).constData(), utf8(f.text).constData(),
                                     globals->get_name(id).buf);
        });
    }
    // Preset parameters count from 1 again, separately from the globals above.
    int n = 0;
    for_each_id(values, [&](u16 id) {
        const bool secret = values.is_secret(id);
        // Returns before ++n, so hidden parameters leave no gap in the short form's numbering. The
        // long form lists them and marks them with T in the second flag.
        if (!long_form && secret) return;
        if (!long_form)
        {
            out << QString::asprintf("%-3d:   %-25s    %8s", ++n, values.get_name(id).buf, values.get_text(id).buf);
            return;
        }
        const tsReportFields f = pset_report_fields(values, id, false);
        out << QString::asprintf("p: %-3d (%04x)-%s: [%10.10s, %10.10s, %10.10s: %10.10s] %-10s fs: %-1s%-1s %s", ++n,
                                 id, utf8(f.type_letter).constData(), utf8(f.min).constData(), utf8(f.max).constData(),
                                 utf8(f.def).constData(), utf8(f.value).constData(), utf8(f.text).constData(),
                                 values.is_follow_io(id) ? "T" : "f", secret ? "T" : "f", values.get_name(id).buf);
    });
    return out;
}

QByteArray pset_csv_text(const SETTINGS& values, const tcGlobals* globals, bool long_form)
{
    QByteArray out;
    if (!long_form)
    {
        out += "Sequence, Name, Value\n";
        int n = 0;
        for_each_id(values, [&](u16 id) {
            if (values.is_secret(id)) return;
            out += QString::asprintf("%-3d,   %-25s,    %8s", ++n, values.get_name(id).buf, values.get_text(id).buf)
                       .toUtf8();
            out += '\n';
        });
        return out;
    }
    out += "Scope, Sequence, ID, Type, Min, Max, Default, Value, ValueText, Follow I/O, Secret, Name, ID Name\n";
    if (globals)
    {
        int n = 0;
        for_each_id(*globals, [&](u16 id) {
            const tsReportFields f = pset_report_fields(*globals, id, pset_report_global_masked(id));
            // The bare "," passed for %s fills two columns: together with the commas around it, it
            // leaves Follow I/O and Secret empty, so the row keeps the header's 13 columns and the
            // names stay under their headings.
            out += QString::asprintf("global,%-3d,0x%04x,%-5s,%10.10s,%10.10s,%10.10s,%10.10s,%-10s,%s,%-20s,%s", ++n,
                                     id, utf8(f.type_word).constData(), utf8(f.min).constData(), utf8(f.max).constData(),
                                     utf8(f.def).constData(), utf8(f.value).constData(), utf8(f.text).constData(), ",",
                                     globals->get_name(id).buf, globals->get_key(id).buf)
                       .toUtf8();
            out += '\n';
        });
    }
    int n = 0;
    for_each_id(values, [&](u16 id) {
        const tsReportFields f = pset_report_fields(values, id, false);
        out += QString::asprintf("preset,%-3d,0x%04x,%-5s,%10.10s,%10.10s,%10.10s,%10.10s,%-10s,%-5s,%-5s,%-20s,%s",
                                 ++n, id, utf8(f.type_word).constData(), utf8(f.min).constData(), utf8(f.max).constData(),
                                 utf8(f.def).constData(), utf8(f.value).constData(), utf8(f.text).constData(),
                                 values.is_follow_io(id) ? "true" : "false", values.is_secret(id) ? "true" : "false",
                                 values.get_name(id).buf, values.get_key(id).buf)
                   .toUtf8();
        out += '\n';
    });
    return out;
}

bool pset_write_csv(const QString& path, const SETTINGS& values, const tcGlobals* globals, bool long_form)
{
    // The bytes go to a temporary file first; the file at path changes only at commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray text = pset_csv_text(values, globals, long_form);
    // A short write must not reach commit(). Cancelling discards the temporary file and leaves an
    // existing file at path as it was.
    if (file.write(text) != text.size())
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void pset_print_report(QWidget* parent, SETTINGS* values, const char* subtitle)
{
    if (!values) return;
    const bool long_form = guru();
    tcReportPrinter printer;
    // A negative result from begin() ends the job here, with no lines sent and no call to end().
    if (printer.begin("Kestrelton KX48 Pro", QString::fromUtf8(subtitle ? subtitle : ""), parent) < 0) return;
    for (const QString& l : pset_report_lines(*values, g_globals, long_form)) printer.line(l);
    printer.end();
}

void pset_export_csv(QWidget* parent, SETTINGS* values, const char* caption, const char* start_folder)
{
    if (!values) return;
    const QString path = dlg_save_file(parent, QString::fromUtf8(caption ? caption : ""),
                                       QString::fromUtf8(start_folder ? start_folder : ""), "csv file (*.csv)");
    if (path.isEmpty()) return;
    pset_write_csv(path, *values, g_globals, guru());
}
