/*
 * Keeps each quick-save side twice, as a settings store in memory and as a file: the constructor
 * loads the files, and store writes the file before the copy.
 */
#include "presets/tc_qsave_ab.h"

#include "params/pset_copy.h"
#include "presets/pset_file.h"

tcQSaveAB::tcQSaveAB(const QDir& presets)
    : a(new SETTINGS()), b(new SETTINGS()), path_a(presets.absoluteFilePath("qsave_a.kx48")),
      path_b(presets.absoluteFilePath("qsave_b.kx48"))
{
    tsPresetSummary summary;
    pset_file_read(&summary, a, path_a);
    pset_file_read(&summary, b, path_b);
}

tcQSaveAB::~tcQSaveAB()
{
    delete a;
    delete b;
}

int tcQSaveAB::store(int side, SETTINGS* live)
{
    if (!live) return -1;
    tsPresetSummary summary;
    pset_summary_zero(&summary);
    name40_set(summary.name, "QSAVE");
    summary.used = 1;
    pset_file_write(summary, *live, side == 0 ? path_a : path_b);
    return pset_copy_values(side == 0 ? a : b, live, 0);
}

void tcQSaveAB::store_both(SETTINGS* live)
{
    store(0, live);
    store(1, live);
}

void tcQSaveAB::select(int side, SETTINGS* live)
{
    if (side < 0 || side >= 2 || side == current) return;
    // With sides 0 and 1, 1 - side is the current one; it must be stored before the recall
    // overwrites the live values.
    store(1 - side, live);
    current = side;
    pset_recall_live(side == 0 ? a : b, 4);
}
