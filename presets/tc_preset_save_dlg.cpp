/*
 * Collects a preset name and, in processor mode, a preset number. Each number chosen in the spin
 * box runs slot_IndexChanged, which looks the slot up in g_preset_table and puts a proposed name
 * into both the name buffer and the edit field. OkClicked checks the field's text and copies it
 * back into the buffer before accepting, so number and name hold the result only after acceptance.
 * In favourites mode the number row is hidden and no name is proposed.
 */
#include "presets/tc_preset_save_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "params/ts_preset_table.h"
#include "presets/pset_name.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

namespace
{
// One less than the 41-byte name buffer, so a full-length copy into the zeroed buffer still ends
// in a zero byte.
const int SAVE_NAME_MAX = 40;
}

tcPresetSaveDlg::tcPresetSaveDlg(int mode_, int number_, QWidget* parent)
    : QDialog(parent), number(number_), mode(mode_)
{
    setObjectName("tcPresetSaveDlg");
    resize(260, 80);
    setMinimumSize(260, 80);
    setMaximumSize(260, 80);
    setWindowTitle("Save Preset");
    auto* row = new QHBoxLayout(this);
    row->setSpacing(6);
    row->setContentsMargins(9, 9, 9, 9);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    m_number_label = new QLabel("Preset #:", this);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName("spinBox");
    m_name = new QLineEdit(this);
    m_name->setObjectName("nameEdit");
    grid->addWidget(m_number_label, 0, 0);
    grid->addWidget(m_spin, 0, 1);
    grid->addWidget(new QLabel("Name:", this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    row->addLayout(grid);
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    QPushButton* ok = dlg_button(this, "okButton", "OK");
    QPushButton* cancel = dlg_button(this, "cancelButton", "Cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &tcPresetSaveDlg::OkClicked);
    dlg_prepare(this);

    m_name->setMaxLength(SAVE_NAME_MAX);
    std::memset(name, 0, sizeof name);
    if (mode == PSET_SAVE_TO_PROCESSOR)
    {
        setWindowTitle("Save as Preset in KX48");
        // Set before the signal is connected: an empty box starts at 0 and would jump to 1, and
        // the slot would then overwrite number before it is shown.
        m_spin->setRange(1, PSET_TABLE_SLOTS);
        connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &tcPresetSaveDlg::slot_IndexChanged);
        m_spin->setValue(number);
        // Shown also when the box already held the value.
        slot_IndexChanged(number);
    }
    else
    {
        setWindowTitle("Save as Preset in Favorites");
        m_spin->hide();
        m_number_label->hide();
    }
    m_name->setFocus();
}

// Clamps before the lookup, so a number of 0 becomes 1 and reads table index 0; the table counts
// from 0, the user from 1.
void tcPresetSaveDlg::slot_IndexChanged(int n)
{
    if (mode != PSET_SAVE_TO_PROCESSOR) return;
    number = qBound(1, n, int(PSET_TABLE_SLOTS));
    tsPresetSummary e;
    QByteArray text;
    if (pset_table_get(g_preset_table, u16(number - 1), &e) == 0 && e.used)
        text = QByteArray(e.name, int(qstrnlen(e.name, PSET_NAME_LEN)));
    else
        text = QString::asprintf("PSET %03d", number).toLatin1();
    text.truncate(SAVE_NAME_MAX);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.constData(), size_t(text.size()));
    m_name->setText(QString::fromUtf8(name));
}

// A refused name keeps the dialog open and leaves the name buffer as it was.
void tcPresetSaveDlg::OkClicked()
{
    QString reason;
    if (!pset_name_valid_qstring(m_name->text(), &reason))
    {
        dlg_message(this, QMessageBox::Information, "Save preset", "Illegal preset name\n" + reason);
        m_name->setFocus();
        return;
    }
    // The rule allows ASCII only, so the text fits the buffer byte for byte.
    const QByteArray text = m_name->text().toUtf8().left(SAVE_NAME_MAX);
    // Zeroed first so that a name shorter than the proposal leaves none of its tail behind.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.constData(), size_t(text.size()));
    accept();
}
