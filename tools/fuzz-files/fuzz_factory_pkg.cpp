// Arbitrary factory preset package bytes read record by record, as the install reads them before
// it sends anything: every record read names a processor slot, and a package whose records all
// read lists exactly their slots.
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "presets/tc_factory_preset_pkg.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace
{
QTemporaryDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir();
    g_msg_box_hook = [](const tsMsgBoxCall&) { return QMessageBox::Ok; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString path = g_dir->filePath("in.fpp");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return 0;
    }
    tcFactoryPresetPkg pkg;
    const QList<int> listed = pkg.list_slots(QFileInfo(path));
    if (bytes.size() < int(FPP_HEAD_SIZE)) return 0;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    in.seek(FPP_HEAD_SIZE);
    QList<int> read;
    bool whole = true;
    while (!in.atEnd())
    {
        std::unique_ptr<tsFactoryPresetRecord> r(new tsFactoryPresetRecord());
        if (pkg.read_record(&in, r.get()) != 0)
        {
            whole = false;
            break;
        }
        if (r->slot < 0 || r->slot >= 80) __builtin_trap();
        read << r->slot;
    }
    const bool magic = bytes.startsWith(QByteArray("\xdd\xcc\xbb\xaa", 4));
    if (whole && magic && listed != read) __builtin_trap();
    return 0;
}
