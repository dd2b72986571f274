/*
 * Draws a title, a version line and a notice centred over the splash picture, each at its own
 * vertical offset.
 */
#include "gui/tc_splash.h"

#include "gui/tc_program_info.h"

#include <QPainter>

tcSplash::tcSplash(const QPixmap& pixmap) : QSplashScreen(pixmap), title("KX48 Pro with Orvanet-IP Technology")
{
}

QString tcSplash::version_line()
{
    tcString s;
    s.format("Version: %d.%d.%d\tBuilt: %s, %s\n", g_program_version.major, g_program_version.minor,
             g_program_version.build, g_build_date, g_build_time);
    return s.to_qstring();
}

QString tcSplash::notice_line()
{
    return QStringLiteral("Copyright Kestrelton. All rights reserved.");
}

void tcSplash::drawContents(QPainter* painter)
{
    // A QRect made from two points includes both, hence the 1 taken off.
    const int right = pixmap().width() - 1;
    // Each line gets a box 50 pixels high, 50 below its offset: 8 gives rows 58 to 107. The boxes
    // overlap, but top alignment keeps the texts apart.
    auto line_rect = [right](int offset) { return QRect(QPoint(0, offset + 50), QPoint(right, offset + 50 + 49)); };
    const int flags = Qt::AlignHCenter | Qt::AlignTop;

    // Paired with restore(), so the caller's pen and font survive.
    painter->save();
    painter->setPen(QColor(0, 128, 255, 255));
    painter->setFont(QFont("Lato", title_point_size, 75, false));
    painter->drawText(line_rect(title_offset), flags, title.to_qstring());
    painter->setFont(QFont("Lato", text_point_size, 50, false));
    painter->drawText(line_rect(version_offset), flags, version_line());
    painter->drawText(line_rect(notice_offset), flags, notice_line());
    painter->restore();
}
