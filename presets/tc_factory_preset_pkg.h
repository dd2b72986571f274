// Factory preset packages (".fpp"): processor presets with their slots, names and all values,
// built from chosen slots of the connected processor and installed back, each slot then
// factory-locked.
//
// File: a 20-byte head (u32 magic 0xAABBCCDD, 0, 0, record count, 0), then records to the end:
// u16 tag 0xACEF, u16 name length n, u32 body length m, u16 slot 0..79, u16 0, then n + m bytes
// each complemented: the name, then a binary preset file image. All numbers little-endian.
#pragma once

#include "params/tc_settings.h"
#include "params/ts_preset_summary.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <functional>

class QIODevice;

enum : unsigned
{
    FPP_MAGIC = 0xAABBCCDDu,
    FPP_HEAD_SIZE = 20,
    FPP_RECORD_TAG = 0xACEFu,
    FPP_RECORD_HEAD_SIZE = 12,
};

// Shows index of count with a text (the caller's progress window); may be empty.
typedef std::function<void(int index, int count, const QString& text)> tcFppProgress;

struct tsFactoryPresetRecord
{
    QString name;
    tsPresetSummary summary; // fresh: all zero, used 1, sg_flag 0xFFFF
    SETTINGS settings;       // defaults, no change callback
    int slot = -1;

    tsFactoryPresetRecord();
};

class tcFactoryPresetPkg
{
public:
    // Writes the slots in list order (replaced atomically): 0, or -1 when the file could not be
    // written or a used slot could not be fetched from the processor (the message box says which).
    int build(const QString& path, const QList<int>& slot_list, const tcFppProgress& progress);
    // Appends one record; false when the slot's preset could not be had or a write failed.
    bool write_record(u8 slot, const QString& name, QIODevice* file);
    // One preset file image of the slot: the fetched preset of a used slot, a default preset named
    // fallback_name for an unused one. False when a used slot could not be fetched.
    bool write_body(u8 slot, const QString& fallback_name, QIODevice* out);

    // The slots of the records in file order; empty unless every record head reads.
    QList<int> list_slots(const QFileInfo& package);
    // The slots, plus one, sorted and deduplicated, runs of three or more as "a-b"; true when the
    // text names more than one slot.
    static bool slots_text(const QList<int>& slot_list, QString& text);
    static void split_line(const QString& line, QString& signature, QString& name, QString& rest);
    // 0 read, 1 failure (cut-short head or body, wrong tag, slot 80 or more, another signature).
    int read_record(QIODevice* package, tsFactoryPresetRecord* record);
    // Needs the processor on line; reads every record before it sends anything. True when every
    // record was stored and locked.
    bool install(const QFileInfo& package, bool on_line, const tcFppProgress& progress);
};
