// The splash screen: shown while the main window is built, and again as the About box.
#pragma once

#include "cmn/util/tc_string.h"

#include <QSplashScreen>

class tcSplash : public QSplashScreen
{
    Q_OBJECT

public:
    tcString title;
    int title_point_size = 11;
    int text_point_size = 8;
    int title_offset = 8;
    int version_offset = 26;
    int notice_offset = 38;

    explicit tcSplash(const QPixmap& pixmap);

    // "Version: 1.2.19<tab>Built: <date>, <time>" and its line feed.
    static QString version_line();
    static QString notice_line();

protected:
    // The three lines only; the base class's message text is never drawn.
    void drawContents(QPainter* painter) override;
};
