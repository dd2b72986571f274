// The known processors, loaded from the record files of the maps folder, with the current one.
#pragma once

#include "link/tc_device_rec.h"

#include <QList>
#include <QString>

class tcDeviceList
{
public:
    QList<tcDeviceRec*> records; // owned, in load-then-add order
    // Index of the current record, -1 for none; the main window writes it directly. (Named so
    // because current() is the operation that answers the record.)
    int current_index;

    tcDeviceList();
    ~tcDeviceList();
    tcDeviceList(const tcDeviceList&) = delete;
    tcDeviceList& operator=(const tcDeviceList&) = delete;

    int count() const { return records.size(); }
    tcDeviceRec* at(int i) const;
    QString name_at(int i) const;
    QString ip_at(int i) const;
    // Exact name first; else the record whose name is the file-safe form of name.
    tcDeviceRec* find_by_name(const char* name) const;
    tcDeviceRec* find_by_ip(const char* ip) const;
    tcDeviceRec* current() const { return at(current_index); }
    // current_index = the record find_by_name finds, or -1; the new current_index.
    int select(const char* name);
    // Takes ownership and appends rec, then writes its address (creating its file). When
    // another record already uses rec's file, rec is first renamed "<name> (2)", "(3)", ...
    // so that no two records share a file.
    void add(tcDeviceRec* rec);
    void remove(tcDeviceRec* rec);

private:
    int index_of_name(const char* name) const;
    bool path_taken(const QString& path, const tcDeviceRec* except) const;
};
