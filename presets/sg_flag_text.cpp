/*
 * Gives an SG flag its display text; the named values are tested before the numeric range, so 17
 * reads "GUI Lite mapver=17".
 */
#include "presets/sg_flag_text.h"

#include "params/ts_preset_summary.h"

tcString sg_flag_text(u16 flag)
{
    if (flag == SG_FLAG_LEGACY) return tcString("Legacy Preset");
    if (flag == SG_FLAG_PRO_TWEAKED) return tcString("GUI Pro Tweeked");
    if (flag == SG_FLAG_FACTORY) return tcString("Factory Preset");
    if (flag <= 4095) return tcString().format("GUI Lite mapver=%d", flag);
    return tcString("Unknown flag type");
}
