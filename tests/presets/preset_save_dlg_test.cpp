// The save dialog: proposals by preset number, the name check on OK.
#include "preset_box_fixture.h"

#include "presets/pset_name.h"
#include "presets/tc_preset_save_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace psettest;

namespace
{

using SaveDlg = PresetEnvBoxes;

TEST_F(SaveDlg, ProcessorModeProposesTheSlotNameOrANumberedOneForTheClampedNumber)
{
    // Slots count from 0 and the dialog's numbers from 1, so slot 4 is offered as number 5 and
    // slot 79 as number 80.
    set_slot(4, "Morning Drive", 0);
    set_slot(79, "0123456789012345678901234567890123456789", 0); // 40 bytes, no NUL
    struct
    {
        // The number passed in and the one the dialog settles on after clamping to 1..80: -3
        // becomes 1 and 200 becomes 80.
        int number, shown;
        // A used slot proposes its stored name; an unused one proposes PSET with the number padded
        // to three digits.
        const char* proposal;
    } cases[] = {
        {5, 5, "Morning Drive"}, {7, 7, "PSET 007"}, {0, 1, "PSET 001"}, {-3, 1, "PSET 001"},
        {81, 80, "0123456789012345678901234567890123456789"}, {200, 80, "0123456789012345678901234567890123456789"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        tcPresetSaveDlg d(PSET_SAVE_TO_PROCESSOR, c.number);
        EXPECT_EQ(d.windowTitle(), "Save as Preset in KX48");
        EXPECT_EQ(d.number, c.shown);
        EXPECT_EQ(d.number_box()->value(), c.shown);
        EXPECT_STREQ(d.name, c.proposal);
        EXPECT_EQ(d.name_edit()->text(), c.proposal);
    }

    // A typed name gives way to the next number's proposal.
    tcPresetSaveDlg d(PSET_SAVE_TO_PROCESSOR, 5);
    d.name_edit()->setText("Typed");
    // Number 6 is slot 5, which is unused, so the typed text is replaced by a numbered proposal.
    d.number_box()->setValue(6);
    EXPECT_EQ(d.number, 6);
    EXPECT_EQ(d.name_edit()->text(), "PSET 006");
    d.number_box()->setValue(5);
    EXPECT_EQ(d.name_edit()->text(), "Morning Drive");
}

TEST_F(SaveDlg, FavoritesModeHidesTheNumberAndProposesNothing)
{
    tcPresetSaveDlg d(PSET_SAVE_TO_FAVORITES, 12);
    // Children of a window that isn't shown are never visible, so without this the checks for
    // hidden widgets would pass whatever the mode.
    d.show();
    EXPECT_EQ(d.windowTitle(), "Save as Preset in Favorites");
    EXPECT_FALSE(d.number_box()->isVisible());
    for (QLabel* l : d.findChildren<QLabel*>())
    {
        if (l->text() == "Preset #:")
        {
            EXPECT_FALSE(l->isVisible());
        }
    }
    EXPECT_STREQ(d.name, "");
    EXPECT_EQ(d.name_edit()->text(), "");
    // Called directly because the number box is hidden: in this mode a change of index must leave
    // both number and name alone.
    d.slot_IndexChanged(3);
    EXPECT_EQ(d.number, 12);
    EXPECT_STREQ(d.name, "");
}

TEST_F(SaveDlg, OkAcceptsOnlyAValidNameAndKeepsItWhole)
{
    struct
    {
        QString text;
        bool ok;
    } cases[] = {
        {"", false}, {" Lead", false}, {"Trail ", false}, {QString("Bad") + QChar(0xE4), false}, {"a/b", false},
        {"Good Name 1", true}, {QString(40, 'x'), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.toStdString());
        boxes.clear();
        tcPresetSaveDlg d(PSET_SAVE_TO_FAVORITES, 1);
        d.name_edit()->setText(c.text);
        d.findChild<QPushButton*>("okButton")->click();
        // The dialog never runs its own loop, so a refused name leaves the result at its initial
        // 0.
        EXPECT_EQ(d.result(), c.ok ? QDialog::Accepted : 0);
        if (c.ok)
        {
            EXPECT_TRUE(boxes.isEmpty());
            // Reads up to the NUL, so the 40-character row also shows that the name is terminated
            // after its last character.
            EXPECT_EQ(QString::fromLatin1(d.name), c.text);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1);
        // The expected reason comes from the name check itself, which ties the message to that
        // rule instead of repeating its texts here.
        QString reason;
        pset_name_valid_qstring(c.text, &reason);
        EXPECT_EQ(boxes[0].title, "Save preset");
        EXPECT_EQ(boxes[0].text, "Illegal preset name\n" + reason);
        EXPECT_EQ(boxes[0].parent, &d);
        // A refused text must not reach the name the caller reads.
        EXPECT_STREQ(d.name, "");
    }

    // The edit takes no 41st character.
    tcPresetSaveDlg d(PSET_SAVE_TO_FAVORITES, 1);
    d.show();
    d.name_edit()->setText(QString(40, 'y'));
    // Types a letter other than the y already there, so a character that replaced or extended the
    // text would show.
    QTest::keyClick(d.name_edit(), Qt::Key_Z);
    EXPECT_EQ(d.name_edit()->text(), QString(40, 'y'));
}

} // namespace
