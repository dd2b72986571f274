/*
 * Prints text line by line through one QPainter on one QPrinter. begin asks for the printer,
 * measures the font and draws the first header; line and tabbed_line then move y down the page and
 * start a new page when needed; end closes the job. Outside begin and end the printing calls do
 * nothing.
 */
#include "presets/tc_report_printer.h"

#include "cmn/util/qt/tc_dialog_hooks.h"

#include <QFont>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

tcReportPrinter::tcReportPrinter()
    : printer(new QPrinter(QPrinter::ScreenResolution)), painter(new QPainter()), font(new QFont("Lucida Console", 8))
{
    // Where that face is missing, any fixed-pitch one keeps the columns straight.
    font->setStyleHint(QFont::TypeWriter);
    font->setFixedPitch(true);
}

tcReportPrinter::~tcReportPrinter()
{
    // The painter has to finish while its printer still exists, which is also why it is deleted
    // first.
    if (active) end();
    delete painter;
    delete printer;
    delete font;
}

int tcReportPrinter::begin(const QString& job_title, const QString& job_subtitle, QWidget* parent)
{
    if (active) return -1;
    printer->setCopyCount(1);
    {
        QPrintDialog dialog(printer, parent);
        if (dlg_exec(&dialog) != QDialog::Accepted) return -1;
    }
    title = job_title;
    subtitle = job_subtitle;
    printer->setDocName(title + " - " + subtitle);
    page_height = printer->height();
    page_width = printer->width();
    // A printer that cannot be opened prints nothing, like a cancelled dialog.
    if (!painter->begin(printer)) return -1;
    active = true;
    painter->setFont(*font);
    // Measured after the painter has begun, so the sizes are the printer's. An "X" 10 high and 6
    // wide gives line height 11, margin 33 and left 30.
    const QRect x = painter->boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, "X");
    line_height = x.height() + x.height() / 10;
    margin = 3 * line_height;
    left = 5 * x.width();
    page = 1;
    page_header();
    return 0;
}

// Puts y back at the margin and leaves it two lines lower, so 33 becomes 55 with a line height of
// 11.
void tcReportPrinter::page_header()
{
    y = margin;
    const QRect r(QPoint(left, y), QPoint(page_width - left - 1, y + line_height - 1));
    painter->setPen(header_color);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::asprintf("Page %d", page));
    painter->setPen(title_color);
    painter->drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, title);
    y += line_height;
    painter->setPen(header_color);
    painter->drawLine(left, y, page_width - left, y);
    y += line_height;
}

void tcReportPrinter::line(const QString& text)
{
    if (!active) return;
    // Keeps a margin free at the bottom: with page height 1000 and margin 33, a line at 957 still
    // prints and one at 968 opens a new page.
    if (margin + y >= page_height)
    {
        printer->newPage();
        page++;
        page_header();
    }
    // Set for each line, because the page header leaves its own pen behind.
    painter->setPen(text_color);
    painter->drawText(QPoint(left, y), text);
    y += line_height;
}

void tcReportPrinter::tabbed_line(const QString& text, const int* stops, int count)
{
    if (!active) return;
    line(expand_tabs(text, stops, count));
}

QString tcReportPrinter::expand_tabs(const QString& text, const int* stops, int count)
{
    QString out;
    int column = 0;
    int k = 0;
    for (QChar c : text)
    {
        if (c == '\t')
        {
            // The k-th tab goes to the k-th stop: with stops 30 and 37, four letters and two tabs
            // end at column 37. Text already past its stop gets no padding.
            const int target = (stops && k < count) ? stops[k] : 8 * k;
            k++;
            while (column < target)
            {
                out += ' ';
                column++;
            }
        }
        else
        {
            out += c;
            column++;
        }
    }
    return out;
}

void tcReportPrinter::end()
{
    if (!active) return;
    painter->end();
    active = false;
}
