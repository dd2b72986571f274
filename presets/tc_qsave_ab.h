// Quick-save A/B: two scratch memories of the live preset, kept in "qsave_a.kx48" and
// "qsave_b.kx48" in the presets folder. The live preset is the current side's working copy;
// switching stores it into the side left and recalls the other side.
#pragma once

#include "params/tc_settings.h"

#include <QDir>
#include <QString>

class tcQSaveAB
{
public:
    SETTINGS* a; // owned, without change callback
    SETTINGS* b;
    QString path_a;
    QString path_b;
    int current = 0; // 0 side A, 1 side B; never stored

    // Both sides from their files; a side whose file is missing or unreadable holds defaults.
    explicit tcQSaveAB(const QDir& presets);
    ~tcQSaveAB();
    tcQSaveAB(const tcQSaveAB&) = delete;
    tcQSaveAB& operator=(const tcQSaveAB&) = delete;

    // Side 0 into A, any other into B: the live values to the side's file (a failed write is not
    // reported) and into its store. The copy's result: 0, or -1 without live values.
    int store(int side, SETTINGS* live);
    void store_both(SETTINGS* live);
    // Nothing for a side other than 0 and 1 or the current one; otherwise the live values into
    // the other side, then this side recalled into the live preset (every parameter).
    void select(int side, SETTINGS* live);
};
