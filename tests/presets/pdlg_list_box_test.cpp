// The preset library boxes' common part: starting a drag, routing a drop from the recorded source
// box to the target box, drag-over tracking, the context menu, copy and paste through the
// window's clipboard, and the SG flag window. Two test boxes stand for the real ones.

#include "preset_box_fixture.h"

#include "presets/c_presets_dlg.h"
#include "presets/tc_pdlg_list_box.h"
#include "presets/tc_preset_list.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <memory>

using namespace psettest;

namespace
{

// One delivery to a box. The names are copied out as strings, so the entry stays readable after
// the list that was passed in has been cleared or destroyed.
struct tsReceived
{
    QStringList names;
    int row; // -1: at the current place
};

// Follows the next links from first until null, so the names come in list order and an empty list
// gives an empty result.
QStringList record_names(const tcPresetList& list)
{
    QStringList names;
    for (tsPresetListItem* i = list.first; i; i = i->next) names << name40_to_string(i->summary.name).to_qstring();
    return names;
}

// Six rows "p0".."p5"; the ids are the selected rows' texts, each id reads as a record of that
// name except "bad", which cannot be read.
class TestBox : public tcPDlgListBox
{
public:
    // Counts the requests for the selected ids. The drag tests read it as the sign that a mouse
    // move really started a drag.
    int id_calls = 0;
    // When set, receiving records deletes and rebuilds the rows while the drop is still being
    // handled.
    bool refill_on_receive = false;
    QList<tsReceived> got;
    QList<QPoint> popups;

    // There is no Qt parent, so the creator owns the box. The window is held as a plain pointer
    // and has to outlive it.
    TestBox(CPresetsDlg* window, bool on_line = true) : tcPDlgListBox(nullptr, on_line)
    {
        dialog = window;
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        context_menu.addAction("Something");
        fill();
        // The height leaves free space below the six rows, which empty_point() depends on.
        resize(200, 300);
    }
    // clear() deletes the old items, so an item pointer taken before this call must not be used
    // after it. The new rows start with none selected and none current.
    void fill()
    {
        clear();
        for (int i = 0; i < 6; ++i) addTopLevelItem(new QTreeWidgetItem(QStringList(QString("p%1").arg(i))));
    }
    void get_selection_ids(QVector<QString>* ids) override
    {
        ++id_calls;
        ids->clear();
        for (QTreeWidgetItem* i : selectedItems()) ids->append(i->text(0));
    }
    // Unreadable ids are skipped without a placeholder, so the output can be shorter than the
    // input: "p1", "bad", "p3" gives two records. The same default settings go with each record,
    // since the tests compare names alone.
    void read_presets(const QVector<QString>& ids, tcPresetList* out) override
    {
        out->clear();
        SETTINGS values;
        for (const QString& id : ids)
        {
            if (id == "bad") continue;
            tsPresetSummary s;
            name40_set_qstring(s.name, id);
            out->append(s, values);
        }
    }
    // Forwards with row -1, so both ways of receiving end up in the same log and a paste can be
    // told from a drop on a row.
    void receive_presets(const tcPresetList& list) override { receive_presets_at(list, -1); }
    void receive_presets_at(const tcPresetList& list, int row) override
    {
        // The names have to be noted before the refill, so the log doesn't depend on what
        // rebuilding the rows does.
        got << tsReceived{record_names(list), row};
        if (refill_on_receive) fill();
    }
    // Notes the position and then runs the real method too, so a test that gets here has to close
    // the menu afterwards.
    void popup_menu(int x, int y) override
    {
        popups << QPoint(x, y);
        tcPDlgListBox::popup_menu(x, y);
    }
    void slot_copy() override { copy_selection(); }

    // The rectangle is in viewport coordinates, which is why the tests send their events to the
    // viewport and not to the box itself.
    QPoint row_point(int row) { return visualItemRect(topLevelItem(row)).center(); }
    QPoint empty_point() { return QPoint(5, viewport()->height() - 3); }
    void select_rows(const QList<int>& rows)
    {
        clearSelection();
        for (int r : rows) topLevelItem(r)->setSelected(true);
    }
    QList<int> selected_rows()
    {
        // The order of selectedItems() is not something to rely on, so the rows are sorted before
        // a test compares them.
        QList<int> rows;
        for (QTreeWidgetItem* i : selectedItems()) rows << indexOfTopLevelItem(i);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    int current_row() { return currentItem() ? indexOfTopLevelItem(currentItem()) : -1; }
};

// The currentItemChanged signals of a tree, as pairs (current, previous). Like a real listener
// it reads the current item, and notes whether the item was still in the tree.
struct tsCurrentLog
{
    // These pointers may dangle once the box has refilled itself. They are for comparing, not for
    // reading through.
    QList<QPair<QTreeWidgetItem*, QTreeWidgetItem*>> calls;
    // Counts signals whose current item has no text or is no longer a top-level row. A null
    // current item is legal and is not counted.
    int foreign_items = 0;
    QMetaObject::Connection c;
    explicit tsCurrentLog(QTreeWidget* tree)
    {
        // The lambda keeps the address of this log, so the log must not be copied or moved while
        // it is connected.
        c = QObject::connect(tree, &QTreeWidget::currentItemChanged,
                             [this, tree](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
                                 calls.append(qMakePair(cur, prev));
                                 if (cur && (cur->text(0).isNull() || tree->indexOfTopLevelItem(cur) < 0))
                                     ++foreign_items;
                             });
    }
    // The tree outlives the log, and clearing or deleting it later may signal again. Without the
    // disconnect that signal would write into a dead object.
    ~tsCurrentLog() { QObject::disconnect(c); }
};

// Delivers the event before returning. As in Qt, button is the one that changed and held is the
// state after the change: left/left for a press, none/left for a move, left/none for a release.
void send_mouse(QWidget* viewport, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                Qt::MouseButtons held)
{
    QMouseEvent e(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
}

class ListBoxTest : public PresetEnvBoxes
{
protected:
    std::unique_ptr<CPresetsDlg> window;
    std::unique_ptr<TestBox> src, dst;
    // The two differ in their text: own carries the marker text of the boxes' drags, foreign a
    // file path. The fixture keeps ownership, and the events merely borrow the pointers.
    QMimeData own, foreign;

    void SetUp() override
    {
        PresetEnvBoxes::SetUp();
        window.reset(new CPresetsDlg(true, nullptr));
        src.reset(new TestBox(window.get()));
        dst.reset(new TestBox(window.get()));
        src->show();
        dst->show();
        own.setText(PSET_DRAG_MIME_TEXT);
        foreign.setText("file:///tmp/some.kx48");
    }
    void TearDown() override
    {
        // The boxes point to the window, so they go first. The base environment was set up before
        // all of them and is taken down last.
        src.reset();
        dst.reset();
        window.reset();
        PresetEnvBoxes::TearDown();
    }
    // As the platform does it: the drag enters, moves to the point and drops there. Qt hands the
    // move and the drop only to a box that accepted the enter.
    bool drop(TestBox* box, const QPoint& at, QMimeData* data)
    {
        // The answers to the enter and the move are not looked at here; the result is that of the
        // drop event alone.
        drag_enter(box, data);
        drag_move(box, at, data);
        QDropEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // The event starts as refused, so a true result means that somebody accepted it while it
        // was handled.
        e.setAccepted(false);
        QCoreApplication::sendEvent(box->viewport(), &e);
        return e.isAccepted();
    }
    bool drag_move(TestBox* box, const QPoint& at, QMimeData* data)
    {
        QDragMoveEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        e.setAccepted(false);
        QCoreApplication::sendEvent(box->viewport(), &e);
        return e.isAccepted();
    }
    bool drag_enter(TestBox* box, QMimeData* data)
    {
        QDragEnterEvent e(QPoint(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        e.setAccepted(false);
        QCoreApplication::sendEvent(box->viewport(), &e);
        return e.isAccepted();
    }
    void drag_leave(TestBox* box)
    {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(box->viewport(), &e);
    }
};

TEST_F(ListBoxTest, DragStartsOnlyFromAPressInTheBoxOverTheStartDistance)
{
    // The cases are built from the platform's own distance. With a distance of 10, a move by 9
    // must do nothing and a move by 10 must start the drag.
    const int d = QApplication::startDragDistance();
    struct Case
    {
        const char* what;
        int dx;
        bool press_here;
        bool selected;
        bool starts;
    } cases[] = {
        {"short of the distance", d - 1, true, true, false},
        {"exactly the distance", d, true, true, true},
        {"press in the other box", d + 5, false, true, false},
        {"nothing selected", d + 5, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        src->id_calls = 0;
        const QPoint at = src->row_point(1);
        // In the other-box case src gets a move with the left button held but no press of its own.
        // Its row 1 is still selected from the cases before, so a missing selection can't be the
        // reason that no drag starts.
        if (c.press_here)
            send_mouse(src->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        else
            send_mouse(dst->viewport(), QEvent::MouseButtonPress, dst->row_point(1), Qt::LeftButton, Qt::LeftButton);
        // This has to follow the press, because the press itself selects row 1.
        if (!c.selected) src->clearSelection();
        send_mouse(src->viewport(), QEvent::MouseMove, at + QPoint(c.dx, 0), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(src->id_calls, c.starts ? 1 : 0);
        // A move never extends the selection: the press selected row 1 alone.
        if (c.press_here && c.selected)
        {
            EXPECT_EQ(src->selected_rows(), QList<int>{1});
        }
        // Whatever became of the drag, nothing of it is left for a later drop.
        EXPECT_EQ(window->drag_source, nullptr);
        EXPECT_TRUE(window->drag_ids.isEmpty());
        // Both boxes get a release, so no pressed state is carried into the next case.
        send_mouse(src->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        send_mouse(dst->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
}

// Row 4 is not part of the selection. A plain tree would select it on the press, so rows 0 and 2
// surviving shows that the box keeps the right button away from the selection.
TEST_F(ListBoxTest, RightClickOpensTheMenuForTheRowsSelectedBefore)
{
    src->select_rows({0, 2});
    const QPoint at = src->row_point(4);
    send_mouse(src->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    send_mouse(src->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(src->popups.size(), 1);
    EXPECT_EQ(src->popups[0], src->viewport()->mapToGlobal(at));
    EXPECT_EQ(src->selected_rows(), (QList<int>{0, 2}));
    // The real menu was opened by popup_menu() and would otherwise stay open into later tests.
    src->context_menu.close();
}

TEST_F(ListBoxTest, DropHandsTheRecordedSourcesRecordsToTheRowUnderThePointer)
{
    src->select_rows({1, 3});
    QVector<QString> ids;
    src->get_selection_ids(&ids);
    // The recorded ids are now "p1", "bad", "p3", and the target must receive exactly "p1" and
    // "p3".
    ids.insert(1, "bad"); // an id the source cannot read is left out, the rest arrives
    ASSERT_EQ(window->set_drag(src.get(), ids), 0);
    tsCurrentLog current(dst.get());

    EXPECT_TRUE(drop(dst.get(), dst->row_point(4), &own));

    ASSERT_EQ(dst->got.size(), 1);
    EXPECT_EQ(dst->got[0].names, (QStringList{"p1", "p3"}));
    EXPECT_EQ(dst->got[0].row, 4);
    EXPECT_TRUE(src->got.isEmpty());
    EXPECT_EQ(dst->current_row(), 4);
    ASSERT_FALSE(current.calls.isEmpty());
    EXPECT_EQ(current.calls.last().first, dst->topLevelItem(4));
    // The last signal has to name row 4 with no previous item, as if nothing had been current
    // before the drop.
    EXPECT_EQ(current.calls.last().second, nullptr);
    QVector<QString> left;
    // The drop has used up the record, so a second take finds no source.
    EXPECT_EQ(window->take_drag(&left), nullptr);
}

TEST_F(ListBoxTest, DropsThatTransferNothing)
{
    struct Case
    {
        const char* what;
        bool foreign;
        bool on_item;
        bool enabled;
        // Accepted does not mean transferred: the drop on empty space is accepted, yet it delivers
        // nothing and leaves the record in place.
        bool accepted;
        bool record_kept;
        int current; // the row current afterwards; row 2 is current before
    } cases[] = {
        {"on empty space", false, false, true, true, true, 2},
        {"foreign data on an item", true, true, true, false, true, 2},
        {"on a disabled box", false, true, false, false, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dst->setEnabled(c.enabled);
        // Row 2 is made current before the log is connected, so this change is not counted as a
        // signal of the drop.
        dst->setCurrentItem(dst->topLevelItem(2));
        // Recorded anew in each case, because these drops are expected to leave the record where
        // it is.
        window->set_drag(src.get(), QVector<QString>{"p0"});
        tsCurrentLog current(dst.get());
        const bool accepted =
            drop(dst.get(), c.on_item ? dst->row_point(4) : dst->empty_point(), c.foreign ? &foreign : &own);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_TRUE(dst->got.isEmpty());
        EXPECT_EQ(window->drag_source != nullptr, c.record_kept);
        EXPECT_EQ(dst->current_row(), c.current);
        EXPECT_TRUE(current.calls.isEmpty());
        dst->setEnabled(true);
    }
}

TEST_F(ListBoxTest, AFinishedDragLeavesNothingForALaterDrop)
{
    // A drag that ended without a drop here (cancelled, dropped on empty space, or this offscreen
    // platform's drag that ends at once); then a drop from another copy of the program, whose
    // data carries the same text.
    const QPoint at = src->row_point(2);
    send_mouse(src->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send_mouse(src->viewport(), QEvent::MouseMove, at + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    send_mouse(src->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // Proves that the 40 pixels were enough to start a drag. Without this the rest would pass even
    // if no drag had ever been recorded.
    ASSERT_EQ(src->id_calls, 1);

    tsCurrentLog current(dst.get());
    EXPECT_TRUE(drop(dst.get(), dst->row_point(3), &own));
    EXPECT_TRUE(dst->got.isEmpty());
    // Without a source the row under the pointer still becomes current and is announced.
    EXPECT_EQ(dst->current_row(), 3);
    ASSERT_FALSE(current.calls.isEmpty());
    EXPECT_EQ(current.calls.last().first, dst->topLevelItem(3));
}

// The row under the pointer is deleted while the records are being received, so an item pointer
// kept from before that call would be stale when the current row is announced.
TEST_F(ListBoxTest, ADropOnABoxThatRefillsItselfSignalsNoDeletedItem)
{
    dst->refill_on_receive = true;
    window->set_drag(src.get(), QVector<QString>{"p5"});
    tsCurrentLog current(dst.get());
    drop(dst.get(), dst->row_point(1), &own);
    ASSERT_EQ(dst->got.size(), 1);
    EXPECT_EQ(dst->got[0].names, QStringList{"p5"});
    EXPECT_EQ(current.foreign_items, 0);
}

TEST_F(ListBoxTest, DragOverTracksTheTargetAndLeavingRestoresTheItemCurrentBefore)
{
    dst->setCurrentItem(dst->topLevelItem(2));
    EXPECT_TRUE(drag_enter(dst.get(), &own));
    // Entering clears the selection of row 2, but the box remembers that row for a later leave.
    EXPECT_TRUE(dst->selectedItems().isEmpty());
    EXPECT_TRUE(drag_move(dst.get(), dst->row_point(4), &own));
    EXPECT_EQ(dst->current_row(), 4);
    EXPECT_EQ(dst->selected_rows(), QList<int>{4});
    // Empty space offers no new target, so the last row the drag was over stays current.
    drag_move(dst.get(), dst->empty_point(), &own);
    EXPECT_EQ(dst->current_row(), 4);
    drag_leave(dst.get());
    EXPECT_EQ(dst->current_row(), 2);
    EXPECT_EQ(dst->selected_rows(), QList<int>{2});

    // Refused: a disabled box and foreign data.
    EXPECT_FALSE(drag_enter(dst.get(), &foreign));
    EXPECT_FALSE(drag_move(dst.get(), dst->row_point(0), &foreign));
    EXPECT_EQ(dst->current_row(), 2);
    dst->setEnabled(false);
    EXPECT_FALSE(drag_enter(dst.get(), &own));
    EXPECT_FALSE(drag_move(dst.get(), dst->row_point(0), &own));
    dst->setEnabled(true);

    // The box refilled while the drag was over it: nothing to go back to, nothing touched.
    EXPECT_TRUE(drag_enter(dst.get(), &own));
    // This deletes the remembered row 2. Leaving must notice that and neither select it again nor
    // pick another row.
    dst->fill();
    drag_leave(dst.get());
    EXPECT_TRUE(dst->selectedItems().isEmpty());
}

TEST_F(ListBoxTest, CopyReplacesTheClipboardAndPasteKeepsIt)
{
    src->select_rows({0, 1});
    src->slot_copy();
    EXPECT_EQ(record_names(window->clipboard), (QStringList{"p0", "p1"}));
    src->select_rows({5});
    src->slot_copy();
    EXPECT_EQ(record_names(window->clipboard), QStringList{"p5"});

    // Pasting twice shows that a paste doesn't use up the clipboard: both deliveries carry "p5",
    // and one record is still there afterwards.
    dst->slot_paste();
    dst->slot_paste();
    ASSERT_EQ(dst->got.size(), 2);
    for (const tsReceived& r : dst->got)
    {
        EXPECT_EQ(r.names, QStringList{"p5"});
        EXPECT_EQ(r.row, -1);
    }
    EXPECT_EQ(window->clipboard.count, 1u);
}

// The SG flag window, read inside its modal run.
class SgFlagViewTest : public ListBoxTest
{
protected:
    // Values copied out of the dialog while it runs, so the tests never touch its widgets after it
    // has closed.
    struct tsShown
    {
        QString title;
        QSize minimum;
        QStringList headers;
        QStringList names, texts;
        QList<QColor> colours;
    };
    tsShown show(const QList<tsSgFlagEntry>& entries)
    {
        tsShown s;
        // The hook gets the dialog in place of a user and returns at once, so the call below
        // doesn't block. If no tree is found the lists stay empty and the header checks fail.
        g_dialog_exec_hook = [&s](QDialog* dlg) {
            s.title = dlg->windowTitle();
            s.minimum = dlg->minimumSize();
            QTreeWidget* tree = dlg->findChild<QTreeWidget*>();
            if (!tree) return 0;
            for (int c = 0; c < tree->columnCount(); ++c) s.headers << tree->headerItem()->text(c);
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
            {
                s.names << tree->topLevelItem(i)->text(0);
                s.texts << tree->topLevelItem(i)->text(1);
                s.colours << tree->topLevelItem(i)->foreground(1).color();
            }
            return 0;
        };
        src->show_sg_flags(entries);
        // The lambda refers to the local s, so the hook must be gone before this function returns.
        g_dialog_exec_hook = nullptr;
        return s;
    }
};

// The flags sit on the edges of the ranges: 0 stands alone, 1 to 4095 is shown as a number, 4096
// to 0xFFFD is unknown, and the top two values have texts of their own.
TEST_F(SgFlagViewTest, EachFlagShowsItsTextInItsColour)
{
    struct Case
    {
        u16 flag;
        const char* text;
        QColor colour;
    } cases[] = {
        {0, "Legacy Preset", QColor(192, 0, 0)},
        {1, "GUI Lite mapver=1", QColor(192, 128, 0)},
        {4095, "GUI Lite mapver=4095", QColor(192, 128, 0)},
        {4096, "Unknown flag type", QColor(0, 0, 0)},
        {0xFFFD, "Unknown flag type", QColor(0, 0, 0)},
        {0xFFFE, "GUI Pro Tweeked", QColor(192, 0, 128)},
        {0xFFFF, "Factory Preset", QColor(0, 0, 192)},
    };
    QList<tsSgFlagEntry> entries;
    // All entries share one name, so a row can be matched to its case by position alone, and equal
    // names must not be merged.
    for (const Case& c : cases) entries << tsSgFlagEntry{"same name", c.flag};
    const tsShown s = show(entries);
    EXPECT_EQ(s.title, "SG Flag View");
    EXPECT_EQ(s.minimum, QSize(350, 350));
    EXPECT_EQ(s.headers, (QStringList{"Preset", "SG Flag"}));
    // Stops the test on a wrong row count, since the loop below indexes all three lists by case
    // number.
    ASSERT_EQ(s.texts.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].flag);
        EXPECT_EQ(s.names[int(i)], "same name");
        EXPECT_EQ(s.texts[int(i)], cases[i].text);
        EXPECT_EQ(s.colours[int(i)], cases[i].colour);
    }
}

TEST_F(SgFlagViewTest, EntriesKeepTheirOrderAndAnEmptyListShowsTheHeaders)
{
    // The names are given in descending order on purpose: a view that sorted its rows would put
    // "001   A" first.
    const tsShown s = show({{"002   B", 0}, {"001   A", 0xFFFF}});
    EXPECT_EQ(s.names, (QStringList{"002   B", "001   A"}));
    const tsShown empty = show({});
    EXPECT_EQ(empty.headers, (QStringList{"Preset", "SG Flag"}));
    EXPECT_TRUE(empty.names.isEmpty());
}

} // namespace
