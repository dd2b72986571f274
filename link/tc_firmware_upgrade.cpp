/*
 * Runs two upgrade flows, each a chain of checks that ends early on the first failure. The
 * firmware flow asks for a file, parses its text header into a tsRbnHeader, compares the
 * signature, has the user confirm the versions and then runs a download dialog over the whole
 * file. The front-panel flow needs a selected device, an existing loader and an IPv4 host, builds
 * the argument list from the ini values and starts the loader as a separate process.
 */
#include "link/tc_firmware_upgrade.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_ini_file.h"
#include "link/idd_orvn_locator.h"
#include "link/tc_device_list.h"
#include "link/tc_file_downloader.h"
#include "link/tc_link_dialog_host.h"

#include <QFile>
#include <QProcess>

// Compared with the whole signature line by ==, so case and every space count.
const char* const tcFirmwareUpgrade::SIG_KX48 = "KESTRELTON KX48 UPGRADE";
const char* const tcFirmwareUpgrade::SIG_SGMAP = "KESTRELTON SGMAP UPGRADE";

static const char* const LBN_SECTION = "LBN";
static const char* const LBN_HOST_KEY = "host";
static const char* const LBN_ACCOUNT_KEY = "account";
static const char* const LBN_HOST_DEFAULT = "192.168.1.200";
static const char* const LBN_ACCOUNT_DEFAULT = "selvan";

tsRbnHeader::tsRbnHeader() : build("???"), dsp("???"), fpga("???"), sgmap("???"), kp("???"), signature("???")
{
}

void tsRbnHeader::take_line(const QString& line)
{
    struct tsMarker
    {
        const char* marker;
        QString tsRbnHeader::*value;
    };
    // Order matters, as the first marker found wins. "ADSPVER:1.2" also contains "DSPVER:"; were
    // that tried first, the stored value would be "A1.2".
    static const tsMarker markers[] = {
        {"BUILD:", &tsRbnHeader::build}, {"ADSPVER:", &tsRbnHeader::dsp},    {"DSPVER:", &tsRbnHeader::dsp},
        {"MCSVER:", &tsRbnHeader::fpga}, {"SGMAPVER:", &tsRbnHeader::sgmap}, {"KPVER:", &tsRbnHeader::kp},
    };
    for (const tsMarker& m : markers)
    {
        // The marker may stand anywhere in the line, and whatever surrounds it is kept, blanks
        // included: "BUILD: 7" stores " 7". A later line with the same marker replaces the value.
        if (line.contains(m.marker))
        {
            this->*m.value = QString(line).remove(m.marker);
            return;
        }
    }
    // Wider than the two signatures swup_dlg accepts, so an image for another product can still be
    // named in the "Signature found" message.
    if ((line.contains("TANDOR ") || line.contains("KESTRELTON ")) && line.contains(" UPGRADE"))
        signature = line;
}

int tcFirmwareUpgrade::read_header(const QString& path, tsRbnHeader* out)
{
    *out = tsRbnHeader();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return READ_OPEN_FAILED;
    // Any file can be chosen: one without line feeds would otherwise be read into memory
    // whole. A real header is a few lines long.
    const QByteArray head = f.read(HEADER_LIMIT);
    // True when the file fitted within the limit; a last line without a line feed is then complete
    // and may be taken.
    const bool whole_file = f.atEnd();
    int pos = 0;
    while (pos < head.size())
    {
        int nl = head.indexOf('\n', pos);
        // A line cut short by the limit is no header line (nor "ENDHEADER").
        if (nl < 0 && !whole_file) break;
        // Includes the line feed, so pos lands on the next line: for "A\r\nB", nl is 2 and the
        // next line starts at 3.
        int end = nl < 0 ? head.size() : nl + 1;
        QString line = QString::fromLatin1(head.constData() + pos, end - pos);
        pos = end;
        line.remove('\n').remove('\r');
        if (line == "ENDHEADER") return READ_OK;
        out->take_line(line);
    }
    return READ_NO_END;
}

QString tcFirmwareUpgrade::confirm_text(const tsRbnHeader& h)
{
    QString text = h.signature;
    // An image that sets an SGMAP version is described by that alone, any other by its KP, DSP and
    // FPGA versions.
    if (h.sgmap != "???")
        text += "\nSGMAP Version: " + h.sgmap;
    else
        text += "\nKP Version: " + h.kp + "\nDSP Version: " + h.dsp + "\nFPGA Version: " + h.fpga;
    text += "\nBuild Date: " + h.build;
    return text;
}

void tcFirmwareUpgrade::swup_dlg(tcLinkDialogHost* host, QWidget* parent)
{
    if (!host || host->require_online("Update") != 0) return;
    QString file = dlg_open_file(parent, "Choose a file to download", ".", "Tandor Binary Images (*.rbn)");
    if (file.isEmpty()) return;
    if (tcFileDownloader* old = g_file_downloader)
    {
        // Unpublished before the delete: once file_downloader_set returns, no status call can
        // still reach the old dialog.
        file_downloader_set(nullptr);
        delete old;
    }
    tsRbnHeader h;
    int r = read_header(file, &h);
    if (r == READ_OPEN_FAILED)
    {
        dlg_message(parent, QMessageBox::Critical, "Error", "File open failed");
        return;
    }
    if (r == READ_NO_END)
    {
        dlg_message(parent, QMessageBox::Critical, "Error", "This does not appear to be an KX48 file.");
        return;
    }
    if (h.signature != SIG_KX48 && h.signature != SIG_SGMAP)
    {
        dlg_message(parent, QMessageBox::Critical, "Error",
                    QString("This does not appear to be an KX48 file!\n") +
                        "\nSignature wanted: " + SIG_KX48 + "\nSignature found: " + h.signature);
        return;
    }
    if (dlg_message(parent, QMessageBox::Question, "Verify Download", confirm_text(h),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;

    tsDownloadParams params(file.toUtf8().constData(), "KX48");
    params.ctx = parent;
    params.send_cb = &file_downloader_send_cb;
    params.text_flash_no_response =
        "No response from the KX48 after Flash re-program began.\n\nThis could be a "
        "serious problem.\nIf your KX48 fails to reboot properly, please contact\n"
        "Kestrelton Technical Support.\n";
    tcFileDownloader* dl = new tcFileDownloader(parent, params);
    dl->start();
    dlg_exec(dl);
    // Same order as above: processor statuses may arrive until the pointer is cleared, so the
    // dialog is deleted only afterwards.
    file_downloader_set(nullptr);
    delete dl;
}

QString tcFirmwareUpgrade::lbn_host(tcIniFile* ini)
{
    return ini ? ini->get_qstring(LBN_SECTION, LBN_HOST_KEY, LBN_HOST_DEFAULT) : QString(LBN_HOST_DEFAULT);
}

QString tcFirmwareUpgrade::lbn_account(tcIniFile* ini)
{
    return ini ? ini->get_qstring(LBN_SECTION, LBN_ACCOUNT_KEY, LBN_ACCOUNT_DEFAULT)
               : QString(LBN_ACCOUNT_DEFAULT);
}

QStringList tcFirmwareUpgrade::lbn_args(const QString& host, const QString& account)
{
    // Each entry reaches the loader as one argument, so the texts with blanks need no quotes.
    // Every value must directly follow its flag.
    return QStringList{"-sig",  "TANDOR SELVANE LBN UPGRADE",
                       "-a",    "Selvane Front Panel Upgrade",
                       "-auto", "-host",
                       host,    "-u",
                       account, "-p",
                       account, "-t",
                       "FTP"};
}

QString tcFirmwareUpgrade::lbn_log_line(const QString& program, const QStringList& args,
                                        const QString& account)
{
    // Works on a copy, so the list given to the loader keeps its real values. A word is masked
    // only when it equals the account and follows -u or -p: "-u bob" becomes "-u ******", while a
    // host named "bob" stays readable.
    QStringList shown = args;
    for (int i = 0; i + 1 < shown.size(); i++)
        if ((shown[i] == "-u" || shown[i] == "-p") && shown[i + 1] == account) shown[i + 1] = "******";
    return program + " " + shown.join(' ');
}

bool tcFirmwareUpgrade::lbn_dlg(tcLinkDialogHost* host, tcDeviceList* list, tcIniFile* ini)
{
    if (!host || !list || !list->current()) return false;
    QString program = host->lbn_loader_path();
    if (!host->lbn_loader_exists())
    {
        dbg_print("LBN Loader not found: %s\n", program.toUtf8().constData());
        return false;
    }
    QString addr = lbn_host(ini);
    u32 ip = 0;
    // Only the verdict counts here; ip is not used further, and the loader gets the address as
    // text.
    if (!IddOrvnLocator::parse_dotted_quad(addr.toUtf8().constData(), &ip))
    {
        dbg_print("LBN Loader: host \"%s\" is not an IPv4 address\n", addr.toUtf8().constData());
        return false;
    }
    QString account = lbn_account(ini);
    QStringList args = lbn_args(addr, account);
    dbg_print("%s\n", lbn_log_line(program, args, account).toUtf8().constData());
    // A start_detached hook set on the host replaces the real process start. True means the loader
    // was started, not that the upgrade succeeded.
    if (host->start_detached) return host->start_detached(program, args);
    return QProcess::startDetached(program, args);
}
