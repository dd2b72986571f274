// Paint figures of the skin toolkit, each beside a plain Qt reference measured in the same run:
// - a full repaint of a 1280 x 800 surface of about 400 objects, against blitting the same
//   pre-scaled pictures and pre-rendered texts; the background copy on its own as well;
// - meter refreshes: 20 stereo meters whose levels all change on every update, painted
//   through the host widget, against a plain widget blitting the same bars;
// - the process CPU over 10 s of meters at 10 Hz, against the plain widget at 10 Hz.
// Scales 1 and 2 each.
#include "skin/tc_aligned_image.h"
#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_meter.h"
#include "skin/tc_hb_gui_widget.h"
#include "skin_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// Meant only for differences between two calls, since the monotonic clock has no fixed calendar
// origin.
double now_ms()
{
    return seconds_of(CLOCK_MONOTONIC) * 1000.0;
}

// ---------------------------------------------------------------------------------------
// Full repaint

const int k_surface_w = 1280, k_surface_h = 800;
// Shared out among the 270 widgets that carry a picture, so several widgets draw from the same
// strip.
const int k_strips = 40;

// One record per widget feeds both the skin's XML and the plain reference, so both surfaces place
// the same pictures and texts at the same points.
struct tsPlaced
{
    const char* kind;
    int x, y, w, h; // skin pixels
    int strip;      // -1 for a label
    QString text;
};

// The surface at skin scale `scale`: a background, 40 strips of 3 sections, and 360
// buttons, lamps, labels and check boxes in rows, each with a short text.
struct tsRepaintSkin
{
    // The folder is deleted together with this object. tsPlainSurface reads the pictures back from
    // it, so the skin must still exist when the reference is built.
    QTemporaryDir dir;
    std::vector<tsPlaced> widgets;

    explicit tsRepaintSkin(int scale)
    {
        // The skin shrinks as the scale grows, so the painted surface stays 1280 x 800. At scale 2
        // the skin is 640 x 400.
        const int W = k_surface_w / scale, H = k_surface_h / scale;
        QImage bg(W, H, QImage::Format_RGB32);
        bg.fill(QColor(28, 30, 40)); // opaque, as skin backgrounds are
        {
            // Scoped so that the painter has finished with the image before it is saved.
            QPainter p(&bg);
            for (int band = 0; band < H; band += 40)
                p.fillRect(0, band, W, 20, QColor(36, 38, 52));
        }
        bg.save(dir.filePath("bg.png"));
        QByteArray xml = "<skin>\n<color id=\"INK\" rgb=\"E8E8E0\"/>\n"
                         "<image id=\"background\" file=\"bg.png\"/>\n";
        for (int i = 0; i < k_strips; i++)
        {
            // Three sections of 48 x 22 side by side, the size of a widget in skin pixels. The
            // colour terms stay within 0 to 255 for all 40 strips: the last one has red 186 and
            // blue 63.
            QImage strip(3 * 48, 22, QImage::Format_ARGB32);
            strip.fill(QColor(30 + i * 4, 90, 180 - i * 3));
            strip.save(dir.filePath(QString("s%1.png").arg(i)));
            xml += QString("<image id=\"s%1\" file=\"s%1.png\" sections=\"3\"/>\n").arg(i).toUtf8();
        }
        static const char* const kinds[] = {"button", "label", "lamp", "checkbox"};
        for (int i = 0; i < 360; i++)
        {
            // Eighteen widgets to a row, twenty rows. Number 37 is in column 1 of row 2, at (70,
            // 86) on scale 1 and (35, 47) on scale 2. As 37 % 4 is 1 it is a label, so its strip
            // is -1.
            tsPlaced o{kinds[i % 4], (i % 18) * 70 / scale,          8 + (i / 18) * 39 / scale, 48,
                       22,           i % 4 == 1 ? -1 : i % k_strips, QString("Ch %1").arg(i)};
            widgets.push_back(o);
            // The kind fills both the opening and the closing tag, since arg replaces every %1.
            // The inserted texts hold no percent sign, so later arg calls cannot mistake them for
            // place markers. A label gets an empty last part.
            xml += QString("<%1 id=\"w%2\"><position x=\"%3\" y=\"%4\" w=\"%5\" h=\"%6\"/>"
                           "<text value=\"%7\" color=\"INK\"/>%8</%1>\n")
                       .arg(o.kind)
                       .arg(i)
                       .arg(o.x)
                       .arg(o.y)
                       .arg(o.w)
                       .arg(o.h)
                       .arg(o.text)
                       .arg(o.strip < 0 ? QString() : QString("<bitmap image=\"s%1\"/>").arg(o.strip))
                       .toUtf8();
        }
        xml += "</skin>\n";
        QFile f(dir.filePath("skin.xml"));
        f.open(QIODevice::WriteOnly);
        f.write(xml);
    }
};

// A plain Qt painter of the same surface: every picture scaled once to device pixels and
// every text rendered once, then blitted.
struct tsPlainSurface
{
    QPixmap background;
    std::vector<std::pair<QPoint, QPixmap>> pieces;

    // All decoding, scaling and text rendering happens here, outside the timed loop, so that
    // paint() is left with nothing but blits.
    tsPlainSurface(const tsRepaintSkin& skin, int scale)
    {
        background = tc_pixmap_adopt(tc_aligned_copy(
            QImage(skin.dir.filePath("bg.png")).scaled(k_surface_w, k_surface_h), QImage::Format_RGB32));
        tcGuiFont font("plain");
        // The text is rendered at its final device size, not enlarged from a small picture.
        font.font->setPixelSize(font.font->pixelSize() * scale);
        for (const tsPlaced& o : skin.widgets)
        {
            const QPoint at(o.x * scale, o.y * scale);
            if (o.strip >= 0)
            {
                QImage strip(skin.dir.filePath(QString("s%1.png").arg(o.strip)));
                // Only the first of the three sections is cut out, 48 of 144 pixels, since a
                // widget shows one section at a time.
                QImage section = strip.copy(0, 0, strip.width() / 3, strip.height())
                                     .scaled(o.w * scale, o.h * scale)
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                pieces.emplace_back(at, QPixmap::fromImage(section));
            }
            // Only the text's own box, as a pre-rendered label would be.
            const QRect box = QFontMetrics(*font.font).boundingRect(o.text);
            QImage text(box.width() + 2, QFontMetrics(*font.font).height(),
                        QImage::Format_ARGB32_Premultiplied);
            text.fill(Qt::transparent);
            QPainter p(&text);
            p.setFont(*font.font);
            p.setPen(QColor(0xE8, 0xE8, 0xE0));
            p.drawText(text.rect(), Qt::AlignLeft | Qt::AlignTop, o.text);
            p.end();
            // Added after the widget's picture, so paint() lays the text on top of it.
            pieces.emplace_back(at, QPixmap::fromImage(text));
        }
    }

    void paint(QPainter* p) const
    {
        p->drawPixmap(0, 0, background);
        for (const auto& piece : pieces)
            p->drawPixmap(piece.first, piece.second);
    }
};

// Builds the skin and its plain twin, then in every pass times four paints onto one shared image:
// the whole skin, the plain surface, the skin's background and the plain background. The counters
// report the medians and the ratio of the first two.
void BM_SkinRepaint(benchmark::State& state)
{
    ensure_skin_application();
    const int scale = (int)state.range(0);
    tsRepaintSkin skin(scale);
    tcQuietSkinBench b{QDir(skin.dir.path())};
    if (b.build() != 0)
    {
        state.SkipWithError("skin did not load");
        return;
    }
    b.set_scale((float)scale, (float)scale);
    // The strip pictures are objects in the same list. They are left as they are, because showing
    // them would paint each one on its own besides the widgets that use it.
    for (tsGuiObjectNode* n = b.object_list->head; n; n = n->next)
        if (n->object->type_code != GUI_TYPE_IMAGE || n->object->name == "background") n->object->show(true);
    tcGuiObject* background = b.find_object("background");
    const tsPlainSurface plain(skin, scale);

    QImage surface = tc_aligned_image(k_surface_w, k_surface_h, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::black);
    auto skin_paint = [&]
    {
        QPainter p(&surface);
        QRect area(0, 0, k_surface_w, k_surface_h);
        b.paint(&p, area);
    };
    // The background object paints in skin pixels, so the painter itself carries the scale here.
    auto background_paint = [&]
    {
        QPainter p(&surface);
        p.scale(scale, scale);
        background->paint(&p);
    };
    auto plain_paint = [&]
    {
        QPainter p(&surface);
        plain.paint(&p);
    };
    auto plain_background = [&]
    {
        QPainter p(&surface);
        p.drawPixmap(0, 0, plain.background);
    };
    // Run once untimed, so that no measured pass pays for filling the caches.
    skin_paint(); // first paints build the caches
    background_paint();

    std::vector<double> full, full_ref, bg, bg_ref;
    for (auto _ : state)
    {
        // The skin and its reference take turns within a pass, so a slow spell of the machine
        // touches both and distorts the ratio less. Only the full skin paint is handed over as the
        // iteration time, in seconds.
        double t0 = now_ms();
        skin_paint();
        double t1 = now_ms();
        plain_paint();
        double t2 = now_ms();
        background_paint();
        double t3 = now_ms();
        plain_background();
        double t4 = now_ms();
        full.push_back(t1 - t0);
        full_ref.push_back(t2 - t1);
        bg.push_back(t3 - t2);
        bg_ref.push_back(t4 - t3);
        state.SetIterationTime((t1 - t0) / 1000.0);
        benchmark::DoNotOptimize(surface.constBits());
    }
    // Medians, so that a few interrupted passes do not shift the figures.
    const double m = median_of(full), r = median_of(full_ref);
    state.counters["ms"] = m;
    state.counters["ref_ms"] = r;
    state.counters["ratio"] = r > 0 ? m / r : 0;
    state.counters["bg_ms"] = median_of(bg);
    state.counters["bg_ref_ms"] = median_of(bg_ref);
    // The background buffer actually drawn (the scaled copy on a scaled skin) and the surface:
    // equal offsets in a page would alias.
    const tcGuiImage* bgi = static_cast<const tcGuiImage*>(background);
    const QPixmap* drawn = bgi->scaled_copy() ? bgi->scaled_copy() : bgi->pixmap;
    if (drawn)
    {
        // constBits is used because bits could detach the image, and the address would then be
        // that of a fresh copy.
        const QImage img = drawn->toImage();
        state.counters["bg_page_offset"] = page_offset(img.constBits());
    }
    state.counters["surface_page_offset"] = page_offset(surface.constBits());
    state.counters["objects"] = b.object_list->count();
}
// With manual time the reported figure is the value given to SetIterationTime. Timing the whole
// loop would mix in the three other paints.
BENCHMARK(BM_SkinRepaint)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Meters

const int k_meters = 20;
const int k_meter_w = 30, k_meter_h = 220;

// Repaints through the host widget, as the application's bench does.
class tcMeterSurfaceBench : public tcQuietSkinBench
{
public:
    // Null until the skin has been built, and invalidate ignores requests until then.
    QWidget* host = nullptr;
    explicit tcMeterSurfaceBench(const QDir& folder) : tcQuietSkinBench(folder) {}
    // Only queues a repaint of the area, converted to widget pixels. Qt merges queued areas, so
    // many changed meters can end in one paint event.
    int invalidate(QRect& area, const QRect*) override
    {
        if (host) host->update(skin_to_widget(area));
        return 0;
    }
};

// Draws n sections side by side, the even ones in the lit colour and the odd ones in the unlit
// colour.
void write_strip(const QDir& dir, const char* name, int sw, int sh, int n, const QColor& lit,
                 const QColor& unlit)
{
    QImage img(sw * n, sh, QImage::Format_RGB32);
    QPainter p(&img);
    for (int i = 0; i < n; i++)
        p.fillRect(QRect(i * sw, 0, sw, sh), (i % 2) ? unlit : lit);
    // The painter must let go of the image before it is saved.
    p.end();
    img.save(dir.filePath(name), "PNG");
}

// Counts the paint events, to show that every update was painted.
class tcCountingHost : public tcHBGuiWidget
{
public:
    // Counts paint events, not meters: one event may cover all twenty.
    long paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        paints++;
        tcHBGuiWidget::paintEvent(event);
    }
};

// Ten meters to a row, two rows, in skin pixels. Meter 13 sits at (130, 250). The last one ends at
// (400, 470), inside the 420 x 500 host.
QPoint meter_pos(int i)
{
    return QPoint(10 + (i % 10) * 40, 10 + (i / 10) * 240);
}

// Levels that move every update, as programme audio does.
void meter_levels(unsigned step, int i, unsigned char* level, unsigned char* peak, unsigned char* clip)
{
    // Runs from 0 to 119 and moves by 7 with each step, so it differs from the step before. Step 0
    // of meter 3 gives 39: levels 174 and 216, first peak 241, no clip. Over the whole range each
    // level and peak fits in a byte, and the clip flag is set from 111 up.
    const unsigned v = (step * 7 + i * 13) % 120;
    level[0] = (unsigned char)(135 + v);
    level[1] = (unsigned char)(255 - v);
    peak[0] = (unsigned char)(250 - v / 4);
    peak[1] = 255;
    clip[0] = v > 110;
    clip[1] = 0;
}

struct tsMeterSkin
{
    // Declared first and so destroyed last: the folder outlasts the host and the bench that loaded
    // from it.
    QTemporaryDir tmp;
    std::unique_ptr<tcCountingHost> host;
    // Null after construction means the skin failed to load. Callers must test this before they
    // use update(), because the list of meters is then empty.
    tcMeterSurfaceBench* bench = nullptr; // owned by the host
    std::vector<tcGuiMeter*> meters;
    unsigned step = 0;

    explicit tsMeterSkin(float scale)
    {
        QDir dir(tmp.path());
        write_strip(dir, "bar.png", 8, 200, 6, QColor(40, 220, 40), QColor(20, 60, 20));
        write_strip(dir, "ovr.png", 8, 4, 6, QColor(255, 0, 0), QColor(60, 0, 0));
        QImage bg(k_meter_w, k_meter_h, QImage::Format_RGB32);
        bg.fill(QColor(30, 30, 30));
        bg.save(dir.filePath("bg.png"), "PNG");
        QByteArray xml = "<?xml version=\"1.0\"?>\n<skin>\n"
                         "<image id=\"BAR\" file=\"bar.png\" sections=\"6\"/>\n"
                         "<image id=\"OVR\" file=\"ovr.png\" sections=\"6\"/>\n"
                         "<image id=\"BG\" file=\"bg.png\"/>\n";
        for (int i = 0; i < k_meters; i++)
            xml += QString("<meter id=\"M%1\"><position x=\"%2\" y=\"%3\"/>"
                           "<bitmap bg=\"BG\" bar=\"BAR\" ovr=\"OVR\"/>"
                           "<type style=\"VUFS30\" clip=\"1\" channels=\"2\"/>"
                           "<barpos ch=\"0\" x=\"5\" y=\"14\" ovrx=\"5\" ovry=\"4\"/>"
                           "<barpos ch=\"1\" x=\"16\" y=\"14\" ovrx=\"16\" ovry=\"4\"/></meter>\n")
                       .arg(i)
                       .arg(meter_pos(i).x())
                       .arg(meter_pos(i).y())
                       .toUtf8();
        xml += "</skin>\n";
        QFile f(dir.filePath("skin.xml"));
        f.open(QIODevice::WriteOnly);
        f.write(xml);
        // Closing flushes the buffered text to disk, which must happen before build() reads the
        // file.
        f.close();

        bench = new tcMeterSurfaceBench(dir);
        host.reset(new tcCountingHost);
        // The host takes over the bench here, so the failure path below only clears the pointer
        // and does not delete anything.
        host->set_bench(bench);
        if (bench->build() != 0)
        {
            bench = nullptr;
            return;
        }
        bench->set_scale(scale, scale);
        bench->host = host.get();
        host->resize((int)(420 * scale), (int)(500 * scale));
        for (int i = 0; i < k_meters; i++)
        {
            tcGuiMeter* m =
                static_cast<tcGuiMeter*>(bench->find_object(QString("M%1").arg(i).toUtf8().constData()));
            m->host_widget = host.get();
            m->show(true);
            meters.push_back(m);
        }
        host->show();
        // Lets the first paint happen now, then the counter is reset so that it covers only the
        // updates that follow.
        QCoreApplication::processEvents();
        host->paints = 0;
    }

    // Sets levels only; the painting follows when the event loop runs. The step advances once per
    // call from 0, as in tcPlainMeters, so both surfaces go through the same sequence of levels.
    void update()
    {
        for (int i = 0; i < k_meters; i++)
        {
            unsigned char level[2], peak[2], clip[2];
            meter_levels(step, i, level, peak, clip);
            meters[i]->set_levels(level, peak, clip);
        }
        step++;
    }
};

// The same meters as a plain widget: the pictures scaled once, each changed bar repainted
// from them.
class tcPlainMeters : public QWidget
{
public:
    long paints = 0;
    unsigned step = 0;

    explicit tcPlainMeters(float scale) : s(scale)
    {
        // Qt then does not clear an area before paintEvent. Updates ask only for bar areas, and
        // the pictures drawn there cover them fully.
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize((int)(420 * s), (int)(500 * s));
        bg = scaled_pixmap(k_meter_w, k_meter_h, QColor(30, 30, 30));
        lit = scaled_pixmap(8, 200, QColor(40, 220, 40));
        unlit = scaled_pixmap(8, 200, QColor(20, 60, 20));
        // Must come before show(), because the first paint already reads the levels.
        for (int i = 0; i < k_meters; i++)
            levels[i][0] = levels[i][1] = 0;
        show();
        QCoreApplication::processEvents();
        paints = 0;
    }

    // Stores the new levels and queues both bars of each meter. The drawing waits for the paint
    // event, as it does on the skin's side.
    void update_meters()
    {
        for (int i = 0; i < k_meters; i++)
        {
            unsigned char level[2], peak[2], clip[2];
            meter_levels(step, i, level, peak, clip);
            for (int c = 0; c < 2; c++)
            {
                levels[i][c] = level[c];
                update(bar_rect(i, c));
            }
        }
        step++;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        paints++;
        QPainter p(this);
        // Each changed rectangle is painted by itself with the clip set to it, so the gaps between
        // bars cost nothing and meters outside it are skipped.
        for (const QRect& r : event->region())
        {
            p.setClipRect(r);
            for (int i = 0; i < k_meters; i++)
            {
                const QRect meter = QRect(meter_pos(i) * s, QSize(k_meter_w, k_meter_h) * s);
                if (!meter.intersects(r)) continue;
                p.drawPixmap(meter.topLeft(), bg);
                for (int c = 0; c < 2; c++)
                {
                    const QRect bar = bar_rect(i, c);
                    // At scale 1 a level of 200 gives 200 * 200 / 255 = 156 lit rows, so the upper
                    // 44 rows come from the unlit picture and the lower 156 from the lit one.
                    const int lit_h = bar.height() * levels[i][c] / 255;
                    p.drawPixmap(bar.topLeft(), unlit, QRect(0, 0, bar.width(), bar.height() - lit_h));
                    // QRect::bottom() is the last row inside the rectangle, one less than top plus
                    // height, hence the + 1. Without it the lit part would sit one row too high.
                    p.drawPixmap(QPoint(bar.left(), bar.bottom() + 1 - lit_h), lit,
                                 QRect(0, bar.height() - lit_h, bar.width(), lit_h));
                }
            }
        }
    }

private:
    float s;
    QPixmap bg, lit, unlit;
    unsigned char levels[k_meters][2];

    QPixmap scaled_pixmap(int w, int h, const QColor& c) const
    {
        QPixmap pm((int)(w * s), (int)(h * s));
        pm.fill(c);
        return pm;
    }
    // The offsets repeat the barpos values of the skin's XML and must change with them. Position
    // and size are scaled last: bar 1 of meter 13 at scale 2 lies at (292, 528) and measures 16 x
    // 400.
    QRect bar_rect(int i, int c) const
    {
        const QPoint at = meter_pos(i) + QPoint(c ? 16 : 5, 14);
        return QRect(at * s, QSize(8, 200) * s);
    }
};

// Delivers the pending repaint requests at once and then handles whatever else is queued, so the
// painting falls inside the caller's timed interval.
void flush_updates()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

// Each pass times one update with its painting on the skin, then the same on the plain widget.
// Flushing after each keeps the painting of one from being charged to the other.
void BM_MeterSurfaceUpdate(benchmark::State& state)
{
    ensure_skin_application();
    const float scale = (float)state.range(0);
    tsMeterSkin skin(scale);
    if (!skin.bench)
    {
        state.SkipWithError("skin did not load");
        return;
    }
    tcPlainMeters plain(scale);
    std::vector<double> times, ref;
    for (auto _ : state)
    {
        double t0 = now_ms();
        skin.update();
        flush_updates();
        double t1 = now_ms();
        plain.update_meters();
        flush_updates();
        double t2 = now_ms();
        times.push_back(t1 - t0);
        ref.push_back(t2 - t1);
        state.SetIterationTime((t1 - t0) / 1000.0);
    }
    // The samples are in milliseconds and the counters in microseconds, while SetIterationTime
    // above expects seconds.
    const double m = median_of(times) * 1000, r = median_of(ref) * 1000;
    state.counters["us"] = m;
    state.counters["ref_us"] = r;
    state.counters["ratio"] = r > 0 ? m / r : 0;
    // A value of 1 means that each update led to one paint event; below 1, some updates were
    // merged or not painted.
    state.counters["paints_per_update"] = (double)skin.host->paints / (double)state.iterations();
}
BENCHMARK(BM_MeterSurfaceUpdate)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Share of one core used by the process while `update` runs at 10 Hz for `seconds`.
template <typename Update> double cpu_share_at_10hz(double seconds, Update update)
{
    QEventLoop loop;
    QTimer timer;
    // The timer is local, so the connection ends with it and the callable cannot run after the
    // objects it refers to are gone.
    QObject::connect(&timer, &QTimer::timeout, update);
    timer.start(100);
    QTimer::singleShot((int)(seconds * 1000), &loop, &QEventLoop::quit);
    // Both clocks are read just before the loop starts, which leaves the setup out. At one update
    // every 100 ms, 10 s bring about 100 updates.
    const double wall0 = seconds_of(CLOCK_MONOTONIC), cpu0 = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    loop.exec();
    const double wall = seconds_of(CLOCK_MONOTONIC) - wall0,
                 cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    // The process clock adds up all threads, so the share can exceed 100 when several are busy.
    return wall > 0 ? 100.0 * cpu / wall : 0;
}

// The two surfaces are measured one after the other in separate scopes. Only one exists at a time,
// so the CPU time of the process can be put down to it.
void BM_MeterCpuAt10Hz(benchmark::State& state)
{
    ensure_skin_application();
    const float scale = (float)state.range(0);
    const double seconds = 10;
    for (auto _ : state)
    {
        double skin_pct = 0, plain_pct = 0;
        long paints = 0;
        {
            tsMeterSkin skin(scale);
            if (!skin.bench)
            {
                state.SkipWithError("skin did not load");
                return;
            }
            skin_pct = cpu_share_at_10hz(seconds, [&] { skin.update(); });
            // Copied out here because the skin and its host are destroyed at the end of this
            // scope.
            paints = skin.host->paints;
        }
        {
            tcPlainMeters plain(scale);
            plain_pct = cpu_share_at_10hz(seconds, [&] { plain.update_meters(); });
        }
        // The nominal run length and not a cost; the result of this benchmark is in the counters.
        state.SetIterationTime(seconds);
        state.counters["cpu_pct"] = skin_pct;
        state.counters["ref_cpu_pct"] = plain_pct;
        state.counters["ratio"] = plain_pct > 0 ? skin_pct / plain_pct : 0;
        state.counters["paints"] = (double)paints;
    }
}
// A single pass already takes about 20 s, 10 for each surface, so the count is fixed at one.
BENCHMARK(BM_MeterCpuAt10Hz)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace
