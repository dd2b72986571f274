/*
 * Shows version data that arrives after the dialog is already built. run checks the on-line state,
 * builds the dialog, sends the version request and then runs the dialog. The host's signal serves
 * just as a notice: slot_recv_version fetches the version and MAC address from the host itself and
 * fills the labels.
 */
#include "link/tc_device_version_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_string.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_dialog_host.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

tcDeviceVersionDlg::tcDeviceVersionDlg(QWidget* parent, tcLinkDialogHost* host)
    : QDialog(parent), m_host(host ? host : g_dialog_host)
{
    setObjectName("tcDeviceVersionDlg");
    dlg_prepare(this);
    resize(270, 180);
    setWindowTitle("Processor Version");

    QVBoxLayout* col = new QVBoxLayout(this);
    // Labels stack in the order of these calls, so moving a call moves its line in the dialog.
    auto make = [&](const char* name)
    {
        QLabel* l = new QLabel(this);
        l->setObjectName(name);
        col->addWidget(l);
        return l;
    };
    versionLabel = make("versionLabel");
    QFont f("Lato", 11);
    f.setBold(true);
    versionLabel->setFont(f);
    text1Label = make("text1Label");
    bootLabel = make("bootLabel");
    text2Label = make("text2Label");
    text3Label = make("text3Label");
    macLabel = make("macLabel");
    guiVersionLabel = make("guiVersionLabel");
    closeButton = dlg_button(this, "closeButton", "Close");
    col->addWidget(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    guiVersionLabel->setText(QString("Gui Version: %1.%2.%3").arg(1).arg(2).arg(19));
    text1Label->setText("Querying version info...");
    // The queued connection runs the slot from the dialog's event loop, even when the signal is
    // emitted on another thread, so the labels are not touched from there.
    if (m_host)
        connect(m_host, &tcLinkDialogHost::sig_recv_version, this, &tcDeviceVersionDlg::slot_recv_version,
                Qt::QueuedConnection);

    if (parent)
    {
        QPoint tl = parent->mapToGlobal(QPoint(0, 0));
        int left = tl.x() + parent->width() / 2 - width() / 2;
        int top = tl.y() + parent->height() / 2 - height() / 2;
        QPoint origin;
        if (QScreen* s = parent->screen()) origin = s->geometry().topLeft();
        // Centred on the parent but kept at least 50 pixels from the screen's left and top edges.
        // With the screen origin at 0, a 200 wide parent at x 0 gives 100 - 135 = -35 for the 270
        // wide dialog, so x becomes 50.
        move(std::max(left, origin.x() + 50), std::max(top, origin.y() + 50));
    }
}

void tcDeviceVersionDlg::slot_recv_version()
{
    if (!m_host) return;
    tsDevVersion v = m_host->dev_version();
    tcString s;
    versionLabel->setText(s.format("Version: %d.%d.%d", v.major, v.minor, v.build).to_qstring());
    text1Label->setText(QString::fromUtf8(v.text1));
    if (v.boot_major || v.boot_minor)
    {
        bootLabel->setText(s.format("Bootloader: %d.%d - %06X - %04X", v.boot_major, v.boot_minor,
                                    unsigned(v.boot_word), unsigned(v.boot_item))
                               .to_qstring());
        bootLabel->show();
    }
    else
    {
        bootLabel->hide();
    }
    text2Label->setText(QString::fromUtf8(v.text2));
    text2Label->setVisible(v.text2[0] != 0);
    text3Label->setText(QString::fromUtf8(v.text3));
    text3Label->setVisible(v.text3[0] != 0);
    u8 mac[6];
    m_host->get_dev_macaddr(mac);
    tcString m;
    m.format_mac(mac);
    macLabel->setText(s.format("MAC Address: %s", m.buf).to_qstring());
    macLabel->show();
}

void tcDeviceVersionDlg::run(tcLinkDialogHost* host, QWidget* parent)
{
    if (!host || host->require_online("KX48 Version") != 0) return;
    // The dialog exists, with its slot connected, before the request goes out, so a quick reply
    // waits in the event queue until the dialog runs.
    tcDeviceVersionDlg dlg(parent, host);
    if (tcKpIface* iface = g_kp_iface)
    {
        tcIddKpGui::tsGenericMsg m;
        int len = tcIddKpGui::build_version_req_msg(&m);
        iface->send_msg(0, &m, u16(len));
    }
    dlg_exec(&dlg);
}
