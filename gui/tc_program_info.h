// The program's identity, fixed at build time: version numbers and the date and time of the build.
#pragma once

struct tsProgramVersion
{
    int major, minor, build;
};

extern const tsProgramVersion g_program_version;
// The compiler's date ("Aug 30 2016") and time ("16:18:14") texts of this build.
extern const char* const g_build_date;
extern const char* const g_build_time;
