// The preset reports: CSV files in both forms, the printed report (to PDF), the page printer's
// tabs and page breaks, the preset view and the difference of two presets.
#include "preset_env_fixture.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "presets/c_presets_view_dlg.h"
#include "presets/pset_report.h"
#include "presets/tc_presets_diff_dlg.h"
#include "presets/tc_report_printer.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeWidget>
#include <algorithm>

using namespace psettest;

namespace
{

// Produces the preset reports from one default SETTINGS and GLOBALS pair and checks them as CSV
// text, as report lines, as printed PDF and in the view dialog. Printing needs no user: a hook
// takes the place of running a dialog, turns the print dialog's printer to a PDF file in the
// temporary folder and answers as accept_print says. The guru setting in the ini chooses between
// the short form and the long form with globals and secret parameters, so it is set before a
// dialog is built or a report printed. Expected row counts come from ids() and GLOBAL_COUNT rather
// than from fixed numbers.
class ReportTest : public PresetEnv
{
protected:
    GLOBALS globals;
    SETTINGS values;
    QString pdf;
    int print_dialogs = 0;
    bool accept_print = true;

    void SetUp() override
    {
        PresetEnv::SetUp();
        globals.build();
        g_globals = &globals;
        pdf = QDir(data.path()).absoluteFilePath("out.pdf");
        g_dialog_exec_hook = [this](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            // Dialogs other than the print dialog are cancelled, so none can block the run.
            if (!pd) return (int)QDialog::Rejected;
            // Counted before the answer is chosen, so a cancelled dialog counts too.
            print_dialogs++;
            pd->printer()->setOutputFormat(QPrinter::PdfFormat);
            pd->printer()->setOutputFileName(pdf);
            return accept_print ? (int)QDialog::Accepted : (int)QDialog::Rejected;
        };
    }
    void TearDown() override
    {
        // The hook captures this, so it must not outlive the fixture.
        g_dialog_exec_hook = nullptr;
        g_globals = nullptr;
        PresetEnv::TearDown();
    }
    void set_guru(bool on) { ini->set_bool(APP_INI_FACTORY, APP_INI_GURU, on); }
    // Gives the ids in table order, which is the order the reports are expected to keep; 0xFFFF
    // ends the walk.
    std::vector<u16> ids(bool with_secret) const
    {
        std::vector<u16> out;
        u16 id = 0;
        for (values.get_first_id(&id); id != 0xFFFF; values.get_next_id(&id))
            if (with_secret || !values.is_secret(id)) out.push_back(id);
        return out;
    }
    static QStringList lines_of(const QByteArray& csv)
    {
        EXPECT_TRUE(csv.endsWith('\n'));
        EXPECT_FALSE(csv.contains('\r'));
        QStringList l = QString::fromUtf8(csv).split('\n');
        // The text ends in a newline, so the split leaves an empty last element: "a\nb\n" gives a,
        // b and an empty string.
        l.removeLast();
        return l;
    }
    QString text(u16 id) const { return QString::fromUtf8(values.get_text(id).buf); }
    QString key(u16 id) const { return QString::fromUtf8(values.get_key(id).buf); }
    int pdf_pages() const
    {
        QFile f(pdf);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        // Counts the page objects in the raw PDF. The newline in the pattern keeps the page tree's
        // "/Type /Pages" out of the count. An unreadable file gives -1, which no page check
        // accepts.
        return f.readAll().count("/Type /Page\n");
    }
};

TEST_F(ReportTest, ShortCsvListsTheUserParametersInOrder)
{
    const std::vector<u16> shown = ids(false);
    // Without a secret parameter in the table, the short and long forms could not be told apart.
    ASSERT_LT(shown.size(), ids(true).size()); // the default table has secret parameters
    const QStringList l = lines_of(pset_csv_text(values, &globals, false));
    ASSERT_EQ(l.size(), (int)shown.size() + 1);
    EXPECT_EQ(l[0], "Sequence, Name, Value");
    // 0x0200 "MB Lim Knee" is the first row.
    EXPECT_EQ(l[1], QString("1  ,   MB Lim Knee              ,    ") + QString("%1").arg(text(0x0200), 8));
    for (size_t i = 0; i < shown.size(); i++)
    {
        const QString label = QString::fromUtf8(values.get_name(shown[i]).buf);
        // The width of -3 aligns the number to the left, so row 1 begins with "1" and two spaces
        // before the comma.
        EXPECT_TRUE(l[i + 1].startsWith(QString("%1").arg(i + 1, -3) + ",   " + label)) << l[i + 1].toStdString();
    }
    EXPECT_FALSE(l.join('\n').contains("MB 01 Lim Thresh")); // secret
}

TEST_F(ReportTest, LongCsvAddsGlobalsSecretsAndMasks)
{
    const std::vector<u16> all = ids(true);
    const QStringList l = lines_of(pset_csv_text(values, &globals, true));
    ASSERT_EQ(l.size(), 1 + GLOBAL_COUNT + (int)all.size());
    EXPECT_EQ(l[0], "Scope, Sequence, ID, Type, Min, Max, Default, Value, ValueText, Follow I/O, Secret, Name, "
                    "ID Name");
    // Globals in ascending id order; the front-panel code and the two checksums masked.
    int last = -1;
    for (int i = 1; i <= GLOBAL_COUNT; i++)
    {
        const QStringList f = l[i].split(',');
        // The fields are split at plain commas, so a comma inside a name or value would show up
        // here as a fourteenth field.
        ASSERT_EQ(f.size(), 13) << l[i].toStdString();
        EXPECT_EQ(f[0], "global");
        EXPECT_EQ(f[1].trimmed().toInt(), i);
        const int id = f[2].toInt(nullptr, 16);
        EXPECT_GT(id, last);
        last = id;
        // Follow I/O and Secret apply to preset parameters; global rows leave both columns empty.
        EXPECT_TRUE(f[9].isEmpty() && f[10].isEmpty());
        const bool masked = id == 1 || id == 7 || id == 8;
        // A masked value may be padded to the column width of 10 or stand bare; the text column is
        // trimmed instead.
        EXPECT_EQ(f[7] == "      ****" || f[7] == "****", masked) << l[i].toStdString();
        EXPECT_EQ(f[8].trimmed() == "****", masked) << l[i].toStdString();
    }
    // Turns an id into its line: one header, then the globals, then the parameters, so the first
    // parameter is at 1 + GLOBAL_COUNT. The id must be in the list, or the index points one past
    // the last line.
    auto row_of = [&](u16 id) {
        const auto it = std::find(all.begin(), all.end(), id);
        return 1 + GLOBAL_COUNT + (int)(it - all.begin());
    };
    // The sequence starts again at 1 for the preset rows, so the globals are not added here.
    const int seq = (int)(std::find(all.begin(), all.end(), 0x0222) - all.begin()) + 1;
    EXPECT_EQ(l[row_of(0x0222)], QString::asprintf("preset,%-3d,0x0222,float,     -9.00,      0.00,     -6.00,"
                                                   "     -6.00,%-10s,false,false,%-20s,%s",
                                                   seq, text(0x0222).toUtf8().constData(), "AGC Coupling Band 1",
                                                   key(0x0222).toUtf8().constData()));
    // A bool has no range, so "--" stands for both minimum and maximum.
    EXPECT_TRUE(l[row_of(0x0201)].contains(",bool ,        --,        --,     False,     False,"));
    EXPECT_TRUE(l[row_of(0x0201)].contains(",true ,false,Decorrelator"));
    // The two flags before the name are Follow I/O and Secret, in that order, padded to five
    // characters.
    EXPECT_TRUE(l[row_of(0x0250)].contains(",false,true ,MB 01 Lim Thresh"));
    EXPECT_TRUE(l[row_of(0x0200)].startsWith("preset,1  ,0x0200,int  ,         0,         1,         0,         0,"));
}

TEST_F(ReportTest, CsvFileIsWrittenWholeOrNotAtAll)
{
    const QString path = QDir(data.path()).absoluteFilePath("p.csv");
    ASSERT_TRUE(pset_write_csv(path, values, &globals, false));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pset_csv_text(values, &globals, false));
    // The folder is missing, so the file cannot be opened and the call reports false.
    EXPECT_FALSE(pset_write_csv(QDir(data.path()).absoluteFilePath("no/such/dir/p.csv"), values, &globals, false));
}

TEST_F(ReportTest, ReportLinesInBothForms)
{
    const QStringList s = pset_report_lines(values, &globals, false);
    ASSERT_EQ(s.size(), (int)ids(false).size());
    EXPECT_EQ(s[0], QString("1  :   MB Lim Knee                  ") + QString("%1").arg(text(0x0200), 8));
    const QStringList g = pset_report_lines(values, &globals, true);
    ASSERT_EQ(g.size(), GLOBAL_COUNT + (int)ids(true).size());
    // The brackets hold minimum, maximum, default and, after the colon, the value; the value's
    // text follows them. A masked global hides both the value and its text but still shows its
    // range and default.
    EXPECT_TRUE(g[0].startsWith("G: 1   (0001)-I: [         0,      10001,      10000:       ****] ****"))
        << g[0].toStdString();
    EXPECT_TRUE(g[GLOBAL_COUNT].startsWith("p: 1   (0200)-I: [         0,          1,          0:          0] "));
    // The letters after "fs:" are the follow-I/O and secret flags, with a capital T for true: "Tf"
    // matches "true ,false" in the CSV row of the same parameter.
    EXPECT_TRUE(g[GLOBAL_COUNT + 1].endsWith(" fs: Tf Decorrelator")) << g[GLOBAL_COUNT + 1].toStdString();
}

TEST(ReportPrinter, ExpandTabs)
{
    // Stops are character columns, used up by tab number and not by position. Tab k, counted from
    // 0, goes to stops[k] while k is below count and to column 8 * k after that. A tab whose
    // column is already passed adds nothing. With no stops, in "a\tb\tc" the first tab aims at
    // column 0 and vanishes, and the second fills from 2 to 8.
    const int stops[] = {10, 20};
    struct Case
    {
        const char* in;
        int count;
        const char* out;
    } cases[] = {
        {"a\tb\tc\td", 2, "a         b         cd"}, // third tab at 8 * 2, already passed
        {"\t\t\tX", 1, "                X"},        // second tab at 8 passed, third at 16
        {"a\tb\t0123456789\td", 2, "a         b         0123456789d"},
        {"a\tb\tc", 0, "ab      c"},
        {"", 2, ""},
        {"no tabs", 2, "no tabs"},
    };
    for (const Case& c : cases) EXPECT_EQ(tcReportPrinter::expand_tabs(c.in, stops, c.count), c.out) << c.in;
}

TEST_F(ReportTest, PrinterBreaksPagesAndRepeatsTheHeader)
{
    {
        tcReportPrinter p;
        ASSERT_EQ(p.begin("T", "S", nullptr), 0);
        EXPECT_EQ(p.page, 1);
        // Columns line up: a narrow and a wide letter take the same room.
        const QFontMetrics fm(p.painter->font(), p.printer);
        EXPECT_EQ(fm.horizontalAdvance("iiii"), fm.horizontalAdvance("WWWW"))
            << QFontInfo(p.painter->font()).family().toStdString();
        EXPECT_GT(p.line_height, 0);
        // The header and the rule below it take one line height each.
        EXPECT_EQ(p.y, p.margin + 2 * p.line_height);
        int lines = 0;
        // The cap ends the loop if a page break never comes.
        while (p.page == 1 && lines < 10000)
        {
            EXPECT_LT(p.margin + p.y - p.line_height, p.page_height); // no line within the margin
            p.line("x");
            lines++;
        }
        EXPECT_EQ(p.page, 2);
        // The line that no longer fits starts the new page itself, so page 2 already holds it
        // below the repeated header.
        EXPECT_EQ(p.y, p.margin + 3 * p.line_height); // header, rule, one line
        p.end();
        EXPECT_FALSE(p.active);
        // After end() a line is dropped, so the page count below stays at two.
        p.line("ignored");
    }
    EXPECT_EQ(pdf_pages(), 2);
}

TEST_F(ReportTest, PrintedReportAndCancelledDialog)
{
    accept_print = false;
    pset_print_report(nullptr, &values, "Preset 1");
    EXPECT_EQ(print_dialogs, 1);
    // Cancelling must leave no file behind, which also shows that the next count comes from the
    // accepted run.
    EXPECT_FALSE(QFile::exists(pdf));

    accept_print = true;
    pset_print_report(nullptr, &values, "Preset 1");
    const int short_pages = pdf_pages();
    EXPECT_GE(short_pages, 1);
    // The long form prints globals and secret parameters as well, into the same PDF file, and so
    // needs more pages.
    set_guru(true);
    pset_print_report(nullptr, &values, "Preset 1");
    EXPECT_GT(pdf_pages(), short_pages);
}

// The printout as a reader of the PDF sees it: every report line once, in order, under a header
// on each page, and nothing printed into the bottom margin.
TEST_F(ReportTest, PrintedReportReadsBackFromItsPdf)
{
    set_guru(true); // the long form runs over several pages
    pset_print_report(nullptr, &values, "Preset 1");
    ASSERT_TRUE(QFile::exists(pdf));
    const int pages = pdf_pages();
    // With a single page, the header check on each page would prove nothing about repetition.
    ASSERT_GE(pages, 2);

    // Runs a tool and returns its standard output. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value; a failed run gives text that the later comparisons
    // reject.
    auto run = [](const QString& prog, const QStringList& args) {
        QProcess p;
        p.start(prog, args);
        EXPECT_TRUE(p.waitForFinished(30000)) << prog.toStdString() << " did not run (poppler-utils missing?)";
        EXPECT_EQ(p.exitCode(), 0) << prog.toStdString() << ": " << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    };
    // pdftotext rebuilds column gaps with its own number of spaces, so both sides are compared
    // with each run of white space reduced to one.
    auto squeeze = [](const QString& s) { return s.simplified(); };

    // The final "-" sends the text to standard output. A form feed ends each page, so the split
    // leaves an empty piece at the end, which must go before the pages are counted.
    QStringList page_texts = QString::fromUtf8(run("pdftotext", {"-layout", pdf, "-"})).split('\f');
    while (!page_texts.isEmpty() && page_texts.last().trimmed().isEmpty()) page_texts.removeLast();
    ASSERT_EQ(page_texts.size(), pages);
    QStringList printed;
    for (int i = 0; i < pages; i++)
    {
        QStringList rows = page_texts[i].split('\n');
        // Blank rows reflect vertical spacing on the page and are no report lines.
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const QString& r) { return r.trimmed().isEmpty(); }),
                   rows.end());
        ASSERT_FALSE(rows.isEmpty());
        // Taking the header off the list leaves only report lines to collect, so the lines of all
        // pages join into one sequence.
        const QString head = squeeze(rows.takeFirst());
        EXPECT_TRUE(head.startsWith("Preset 1")) << head.toStdString();
        EXPECT_TRUE(head.contains("Kestrelton KX48 Pro")) << head.toStdString();
        EXPECT_TRUE(head.endsWith(QString("Page %1").arg(i + 1))) << head.toStdString();
        for (const QString& r : rows) printed << squeeze(r);
    }
    QStringList expected;
    for (const QString& l : pset_report_lines(values, &globals, true)) expected << squeeze(l);
    EXPECT_EQ(printed, expected);

    // Rendered pages: ink in the header band, none in the bottom margin.
    const QString stem = QDir(data.path()).absoluteFilePath("page");
    // Writes one grey PNG per page at 72 dpi, each name beginning with the stem.
    run("pdftoppm", {"-r", "72", "-gray", "-png", pdf, stem});
    const QStringList pngs = QDir(data.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pngs.size(), pages);
    // Beginning a print job points the printer at the same PDF file again, so the probe must wait
    // until both tools have read the report.
    tcReportPrinter probe; // the geometry the printer used, as a share of the page
    ASSERT_EQ(probe.begin("T", "S", nullptr), 0);
    // The printer and the images use different resolutions, so positions are passed on as shares
    // of the page height: a margin of 100 on a page of 1000 is 0.1, which in an image 800 pixels
    // high begins at row 80.
    const double margin_share = double(probe.margin) / probe.page_height;
    const double header_top = margin_share, header_bottom = double(probe.margin + probe.line_height) / probe.page_height;
    probe.end();
    for (const QString& name : pngs)
    {
        const QImage img(QDir(data.path()).absoluteFilePath(name));
        ASSERT_FALSE(img.isNull()) << name.toStdString();
        // Counts pixel rows with ink, not pixels: the first dark pixel settles a row. Grey values
        // from 128 up count as paper, which leaves out the pale edges of smoothed letters.
        auto ink_rows = [&](double from, double to) {
            int n = 0;
            for (int y = int(from * img.height()); y < int(to * img.height()) && y < img.height(); y++)
                for (int x = 0; x < img.width(); x++)
                    if (qGray(img.pixel(x, y)) < 128)
                    {
                        n++;
                        break;
                    }
            return n;
        };
        EXPECT_GT(ink_rows(header_top, header_bottom), 0) << name.toStdString();
        // The check starts two pixel rows inside the margin, leaving room for rounding at its
        // edge.
        EXPECT_EQ(ink_rows(1.0 - margin_share + 2.0 / img.height(), 1.0), 0) << name.toStdString();
    }
}

TEST_F(ReportTest, ViewShortFormHidesSecrets)
{
    tsPresetSummary sum;
    name40_set(sum.name, "Rock");
    sum.num_params = 7;
    sum.crc = 0xAB;
    CPresetsViewDlg dlg(&values, &sum, nullptr);
    QTreeWidget* t = dlg.treeWidget;
    ASSERT_EQ(t->columnCount(), 2);
    // Three summary rows for name, parameter count and CRC come before the parameters.
    ASSERT_EQ(t->topLevelItemCount(), 3 + (int)ids(false).size());
    EXPECT_EQ(t->topLevelItem(0)->text(1), "Rock");
    EXPECT_EQ(t->topLevelItem(1)->text(1), "7");
    // The CRC is shown as eight hex digits with leading zeros, so 0xAB becomes 000000AB.
    EXPECT_EQ(t->topLevelItem(2)->text(1), "000000AB");
    for (int i = 3; i < t->topLevelItemCount(); i++) EXPECT_NE(t->topLevelItem(i)->text(0), "MB 01 Lim Thresh");
}

TEST_F(ReportTest, ViewLongFormSortsByOrderNumber)
{
    set_guru(true);
    // A null summary is allowed; its three rows are then left out, so the count below has no 3 in
    // it.
    CPresetsViewDlg dlg(&values, nullptr, nullptr);
    QTreeWidget* t = dlg.treeWidget;
    ASSERT_EQ(t->columnCount(), 12);
    const int n = (int)ids(true).size() + GLOBAL_COUNT;
    ASSERT_EQ(t->topLevelItemCount(), n);
    // Column 2 holds the order number, which starts at 4 even without summary rows.
    auto check_order = [&] {
        for (int i = 0; i < n; i++) ASSERT_EQ(t->topLevelItem(i)->text(2), QString::number(4 + i));
    };
    check_order();
    // Sorting by name first breaks up the order. Sorting by column 2 must then compare numbers,
    // since as text "10" would come before "4".
    t->sortItems(0, Qt::AscendingOrder);
    t->sortItems(2, Qt::AscendingOrder);
    check_order();
    QTreeWidgetItem* first = t->topLevelItem(0);
    // The id is in hex without a prefix: 200 is parameter 0x0200.
    EXPECT_EQ(first->text(3), "200");
    EXPECT_EQ(first->text(4), "int");
    QTreeWidgetItem* bool_row = t->topLevelItem(1);
    EXPECT_EQ(bool_row->text(5), "--");
    EXPECT_EQ(bool_row->text(6), "--");
    EXPECT_EQ(bool_row->text(7), "false");
    // Column 8 is the follow-I/O flag and column 9 the secret flag.
    EXPECT_EQ(bool_row->text(8), "TRUE");
    const auto secret = t->findItems("MB 01 Lim Thresh", Qt::MatchExactly, 0);
    ASSERT_EQ(secret.size(), 1);
    EXPECT_EQ(secret[0]->text(9), "TRUE");
    const auto code = t->findItems("g:", Qt::MatchStartsWith, 0);
    ASSERT_EQ(code.size(), GLOBAL_COUNT);
    // Column 1 is the value, masked here as in the reports.
    EXPECT_EQ(code[0]->text(1), "****");
}

// Compares two settings stores through pset_diff_rows and the diff dialog. Both sides hold
// pointers to the fixture's own members, so a test changes values, other, ls or rs and calls again
// without rebuilding left and right. They start equal, which makes each row that differs the
// result of a change in the test.
class DiffTest : public ReportTest
{
protected:
    SETTINGS other;
    tsPresetSummary ls, rs;
    tsPresetDiffSide left{&values, &ls, "Current"};
    tsPresetDiffSide right{&other, &rs, "On KX48"};
    void SetUp() override
    {
        ReportTest::SetUp();
        name40_set(ls.name, "Rock");
        name40_set(rs.name, "Rock");
    }
    // Names of the differing rows in row order; the guru flag is passed straight on, so the ini
    // setting plays no part.
    QStringList red_rows(bool guru)
    {
        QStringList out;
        for (const tsPresetDiffRow& r : pset_diff_rows(left, right, guru))
            if (r.differs) out << r.name;
        return out;
    }
};

TEST_F(DiffTest, RowsDifferByValueNotByText)
{
    EXPECT_TRUE(red_rows(false).isEmpty());
    // Equal rows are listed as well, so the count does not depend on differences.
    EXPECT_EQ(pset_diff_rows(left, right, false).size(), 3 + (int)ids(false).size());

    // A change of case alone counts as a different name.
    name40_set(rs.name, "ROCK");
    rs.crc = 1;
    EXPECT_EQ(red_rows(false), QStringList({"Name", "CRC"}));
    name40_set(rs.name, "Rock");
    rs.crc = 0;

    // One step apart with equal texts: the row is red all the same.
    u16 id = 0, found = 0xFFFF;
    // Looks for a float whose next raw step rounds to the same text. A candidate with a different
    // text is put back at once, so when the loop ends only the found parameter differs.
    for (values.get_first_id(&id); id != 0xFFFF && found == 0xFFFF; values.get_next_id(&id))
    {
        if (values.get_type(id) != MAP_TYPE_FLOAT || values.is_secret(id)) continue;
        const u32 raw = values.get_raw(id);
        if (raw >= values.get_raw_max(id)) continue;
        other.set_raw(id, raw + 1, CHANGE_SRC_INTERNAL);
        if (text(id) == QString::fromUtf8(other.get_text(id).buf))
            found = id;
        else
            other.set_raw(id, raw, CHANGE_SRC_INTERNAL);
    }
    ASSERT_NE(found, 0xFFFF);
    EXPECT_EQ(red_rows(false), QStringList(QString::fromUtf8(values.get_name(found).buf)));
    // Makes both sides equal again, so that the next check sees the secret parameter alone.
    other.set_raw(found, values.get_raw(found), CHANGE_SRC_INTERNAL);

    // A secret difference shows only in the long form.
    other.set_float(0x0250, -50.0f, CHANGE_SRC_INTERNAL);
    EXPECT_TRUE(red_rows(false).isEmpty());
    EXPECT_EQ(red_rows(true), QStringList({"MB 01 Lim Thresh"}));
}

TEST_F(DiffTest, DialogHighlightsAndPrints)
{
    // 0x0200 is the first parameter, so its row is number 3, right after the three summary rows.
    other.set_int(0x0200, 1, CHANGE_SRC_INTERNAL);
    tcPresetsDiffDlg dlg(&left, &right, nullptr);
    QTreeWidget* t = dlg.diff_tree;
    ASSERT_EQ(t->headerItem()->text(1), "Current");
    ASSERT_EQ(t->headerItem()->text(2), "On KX48");
    ASSERT_GT(t->topLevelItemCount(), 4);
    EXPECT_EQ(t->topLevelItem(3)->text(0), "MB Lim Knee");
    EXPECT_EQ(t->topLevelItem(3)->background(2).color(), QColor(192, 0, 0));
    // The names are equal, so this row keeps the default background, which has no brush.
    EXPECT_EQ(t->topLevelItem(0)->background(2).style(), Qt::NoBrush);

    accept_print = false;
    // The dialog's print goes through the same hook, so a cancelled print leaves no PDF.
    dlg.print(false);
    EXPECT_FALSE(QFile::exists(pdf));
    accept_print = true;
    dlg.print(false);
    EXPECT_GE(pdf_pages(), 1);
}

} // namespace
