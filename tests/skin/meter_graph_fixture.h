// Skin fixtures for the meter and graph tests: a bench that records what it is asked to
// repaint and print, and a temporary skin folder with generated strip images.
#pragma once

#include "message_bench.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <gtest/gtest.h>

class tcRecordingBench : public tcMessageBench
{
public:
    QVector<QRect> invalidated;
    QVector<QRect> black_outs;

    int refuse_access = 0;

    explicit tcRecordingBench(const QDir& folder) : tcMessageBench(folder) {}
    void setup_window() override {}
    int check_access(int) override { return refuse_access; }
    int invalidate(QRect& area, const QRect* black_out) override
    {
        invalidated << area;
        black_outs << (black_out ? *black_out : QRect());
        return 0;
    }
    bool printed(const char* prefix) const
    {
        for (const QString& m : messages)
            if (m.startsWith(QString::fromUtf8(prefix))) return true;
        return false;
    }
};

// Distinct opaque section colours, so a painted pixel tells which section it came from.
inline QColor section_color(int i)
{
    static const QColor k[] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                               QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255)};
    return k[i % 6];
}

// Section index of a painted colour, -1 for anything else.
inline int section_of(QRgb pixel)
{
    for (int i = 0; i < 6; i++)
        if (QColor(pixel).rgb() == section_color(i).rgb()) return i;
    return -1;
}

class tcSkinFolder
{
public:
    QTemporaryDir dir;

    QDir folder() const { return QDir(dir.path()); }

    void write_file(const char* name, const QByteArray& data)
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // A strip of n sections of sw x sh pixels, section i in section_color(i).
    void write_strip(const char* name, int sw, int sh, int n, bool vertical)
    {
        QImage img(vertical ? sw : sw * n, vertical ? sh * n : sh, QImage::Format_RGB32);
        QPainter p(&img);
        for (int i = 0; i < n; i++)
            p.fillRect(vertical ? QRect(0, i * sh, sw, sh) : QRect(i * sw, 0, sw, sh), section_color(i));
        p.end();
        ASSERT_TRUE(img.save(dir.filePath(QString::fromUtf8(name)), "PNG"));
    }

    void write_skin(const QByteArray& body)
    {
        write_file("skin.xml", "<?xml version=\"1.0\"?>\n<skin>\n" + body + "\n</skin>\n");
    }
};
