// Arbitrary "kp_scale.ini" contents through the program's scale reading into a bench: whatever
// the file holds, both scales are sound and the bench's conversions of a whole window stay in
// range (a scale that overflows a window's size would be undefined behaviour here).
#include "gui/tc_kp_widget.h"
#include "skin/tc_bench_master.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace
{
class tcFuzzBench : public tcBenchMaster
{
public:
    using tcBenchMaster::tcBenchMaster;
    void setup_window() override {}
    int invalidate(QRect&, const QRect*) override { return 0; }
    void print(const char*, ...) override {}
};

void check(bool ok)
{
    if (!ok) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv); // a bench holds pictures
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("kp_scale.ini");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    float x = 0, y = 0;
    tcKpWidget::read_scale_file(path, &x, &y);
    check(std::isfinite(x) && std::isfinite(y) && x > 0 && y > 0);
    tcFuzzBench bench{QDir(dir.path())};
    bench.set_scale(x, y);
    // The largest skin surface there is, in device pixels and back.
    const QRect skin(0, 0, 4096, 4096);
    const QRect device = bench.skin_to_widget(skin);
    check(device.width() > 0 && device.height() > 0);
    check(bench.widget_to_skin(device).contains(skin));
    check(bench.to_skin_x(device.right()) >= 0 && bench.to_skin_y(device.bottom()) >= 0);
    return 0;
}
