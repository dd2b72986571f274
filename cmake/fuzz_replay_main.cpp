// Runs a libFuzzer harness over every file of the folders named on the command line (their
// files in name order), as the fuzzer would on a corpus; a harness that traps or a sanitizer
// report fails the run. Fails too when there was nothing to replay.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int done = 0;
    for (int i = 1; i < argc; i++)
    {
        QDir dir(QString::fromLocal8Bit(argv[i]));
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name))
        {
            QFile f(fi.filePath());
            if (!f.open(QIODevice::ReadOnly))
            {
                fprintf(stderr, "cannot read %s\n", qPrintable(fi.filePath()));
                return 1;
            }
            QByteArray bytes = f.readAll();
            fprintf(stderr, "%s (%d bytes)\n", qPrintable(fi.fileName()), int(bytes.size()));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            done++;
        }
    }
    fprintf(stderr, "%d inputs replayed\n", done);
    return done > 0 ? 0 : 1;
}
