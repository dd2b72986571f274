// Arbitrary firmware image bytes through the header check and the confirmation text.
#include "link/tc_firmware_upgrade.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
QTemporaryDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = g_dir->filePath("image.rbn");
    {
        // The inner scope closes the file, which flushes its buffered bytes before read_header
        // opens it by path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    tsRbnHeader h;
    int r = tcFirmwareUpgrade::read_header(path, &h);
    // Any input must give one of these two results, and the text is then built for both, its
    // result dropped because only a fault matters.
    if (r != tcFirmwareUpgrade::READ_OK && r != tcFirmwareUpgrade::READ_NO_END) __builtin_trap();
    tcFirmwareUpgrade::confirm_text(h);
    return 0;
}
