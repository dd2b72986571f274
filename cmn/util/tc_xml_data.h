// Base of the table-driven XML readers on expat: a schema of states, child elements and attributes.
#pragma once

#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_string.h"

#include <QDir>
#include <QStringList>
#include <cstdio>

class tcXmlData;

typedef void (*tcXmlEndHandler)(tcXmlData* reader);
typedef void (*tcXmlStartHandler)(tcXmlData* reader, const char* name, const char** attrs);
typedef void (*tcXmlAttrHandler)(tcXmlData* reader, const char* value, int arg);

struct tsXmlAttrRow
{
    const char* name; // null ends the table
    int arg;
    tcXmlAttrHandler handler;
};

struct tsXmlElemRow
{
    const char* name; // null ends the table
    const tsXmlAttrRow* attrs;
    tcXmlStartHandler start;
};

struct tsXmlStateRow
{
    int state; // -1 ends the table
    const tsXmlElemRow* children;
    tcXmlEndHandler end;
};

struct tsXmlLevel
{
    int state; // -1 ignored, 1 entered and not typed, other values the subclass's own
    void* context;
};

enum
{
    XML_STATE_IGNORED = -1,
    XML_STATE_ENTERED = 1,
    XML_STATE_INHERITED = 2,
    XML_MAX_LEVELS = 10,
    XML_READ_PIECE = 65536, // read size; the whole file (at most FILE_READ_CAP) is parsed at once
    XML_MAX_ENTITY_DEPTH = 4,
    XML_MAX_ENTITY_READS = 100, // per document: a few files referring to each other many times would
                                // otherwise be read a number of times exponential in the depth
};

extern tsDbgChannel g_xml_log;

class tcXmlData
{
public:
    bool dirty;
    tcString path;
    int depth;
    tsXmlLevel levels[XML_MAX_LEVELS];
    void* parser; // the expat parser of the read in progress
    QDir dir;     // folder of the file being read; external entities must stay inside it

    tcXmlData();
    virtual ~tcXmlData();
    tcXmlData(const tcXmlData&) = delete;
    tcXmlData& operator=(const tcXmlData&) = delete;

    virtual int write(FILE* f);
    virtual int flush();
    virtual int read();
    virtual int remove_file();
    virtual void sync();
    virtual void* open_source(const char* path);
    virtual int read_source(void* buf, int n, void* handle);
    virtual int source_eof(void* handle);
    virtual int source_error(void* handle);
    virtual void close_source(void* handle);
    virtual void clear_data();
    virtual void data_loaded();
    virtual const tsXmlStateRow* get_schema() = 0;
    virtual int parse_file(const char* path);

    int xml_read_file(void* parser, const char* path);

    // For start and attribute handlers: rejects the element being parsed with its subtree.
    void skip_element();
    // A start handler: the element takes its parent's context (state 2).
    static void inherit_context(tcXmlData* reader, const char* name, const char** attrs);

    // Line of the parser in progress (inside an external entity: of the entity's file); 0 outside a read.
    int current_line() const;

    // The current level and its parent, for handlers.
    tsXmlLevel& current_level() { return levels[depth]; }
    tsXmlLevel& parent_level() { return levels[depth - 1]; }

    static void start_element(void* user, const char* name, const char** attrs);
    static void end_element(void* user, const char* name);
    static int external_entity(void* parser, const char* context, const char* base, const char* system_id,
                               const char* public_id);

private:
    bool m_depth_exceeded;
    bool m_entity_refused;
    int m_entity_reads;
    QStringList m_open_files; // canonical paths of the file and entities being read, outermost first
};

// Number of live readers (the process-wide list guarded by its own lock).
int xml_data_live_count();
