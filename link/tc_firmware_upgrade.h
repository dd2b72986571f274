// The two upgrade commands of the main window's menu: the processor firmware upgrade (checks
// the text header of a ".rbn" image, then sends the whole file through the download dialog)
// and the front-panel upgrade (starts the external loader). The main window's slot_swup_dlg
// and slot_lbn_dlg call swup_dlg and lbn_dlg.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class tcDeviceList;
class tcIniFile;
class tcLinkDialogHost;

// The values of a firmware image's text header; "???" for each one the header does not set.
struct tsRbnHeader
{
    QString build;
    QString dsp;
    QString fpga;
    QString sgmap;
    QString kp;
    QString signature;

    tsRbnHeader();
    // Takes one header line (line ends already removed) against the marker table.
    void take_line(const QString& line);
};

class tcFirmwareUpgrade
{
public:
    enum
    {
        READ_OK = 0,
        READ_OPEN_FAILED = -1,
        READ_NO_END = -2,
    };

    // Bytes of a file searched for the end of its header.
    static const int HEADER_LIMIT = 1 << 20;

    static const char* const SIG_KX48;
    static const char* const SIG_SGMAP;

    // Reads the header up to the line "ENDHEADER", which must come within HEADER_LIMIT bytes.
    static int read_header(const QString& path, tsRbnHeader* out);
    // The text of the "Verify Download" question.
    static QString confirm_text(const tsRbnHeader& h);

    // The firmware upgrade flow; parent is the main window.
    static void swup_dlg(tcLinkDialogHost* host, QWidget* parent);

    // Front-panel loader settings of the program ini, with their defaults.
    static QString lbn_host(tcIniFile* ini);
    static QString lbn_account(tcIniFile* ini);
    // The loader's argument list, in the loader's order.
    static QStringList lbn_args(const QString& host, const QString& account);
    // The command line as written to the debug output: the account word masked.
    static QString lbn_log_line(const QString& program, const QStringList& args, const QString& account);
    // The front-panel upgrade: starts the loader detached when a device is selected and the
    // loader exists. Answers whether it was started.
    static bool lbn_dlg(tcLinkDialogHost* host, tcDeviceList* list, tcIniFile* ini);
};
