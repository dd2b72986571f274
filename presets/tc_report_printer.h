// A plain-text page printer: a header on every page, fixed-pitch lines, its own page breaks.
#pragma once

#include <QColor>
#include <QString>

class QFont;
class QPainter;
class QPrinter;
class QWidget;

class tcReportPrinter
{
public:
    tcReportPrinter();
    ~tcReportPrinter();
    tcReportPrinter(const tcReportPrinter&) = delete;
    tcReportPrinter& operator=(const tcReportPrinter&) = delete;

    // 0 when the user chose a printer and the job started, -1 otherwise (nothing printed).
    int begin(const QString& title, const QString& subtitle, QWidget* parent);
    void line(const QString& text);
    void tabbed_line(const QString& text, const int* stops, int count);
    static QString expand_tabs(const QString& text, const int* stops, int count);
    // Sends the document to the printer.
    void end();

    QPrinter* printer;
    QPainter* painter;
    QFont* font;
    QString title;
    QString subtitle;
    QColor header_color{0, 0, 255};
    QColor title_color{255, 150, 0};
    QColor text_color{0, 0, 0};
    bool active = false;
    int y = 0;
    int line_height = 0;
    int page_height = 0;
    int page_width = 0;
    int margin = 0;
    int left = 0;
    int page = 0;

private:
    void page_header();
};
