#include "cmn/os/tc_obj_registry.h"

#include <mutex>

namespace
{
// Function-local statics: a mutex or timer defined at namespace scope in another file may
// register before this file's statics would have been initialised.
struct Registry
{
    std::mutex lock;
    tcGVector<tcObjRegEntry*> list;
    int created[OBJ_KIND_COUNT] = {0, 0, 0, 0, 0};
};

Registry& registry()
{
    static Registry* r = new Registry; // never destroyed: objects may unregister during exit
    return *r;
}
} // namespace

tcObjRegEntry::tcObjRegEntry(void* obj, int k) : object(obj), kind(k), index(0)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    if (kind >= 0 && kind < OBJ_KIND_COUNT) index = ++r.created[kind];
    r.list.append(this);
}

tcObjRegEntry::~tcObjRegEntry()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.list.remove_first(this);
}

int obj_registry_size()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return r.list.size;
}

int obj_registry_created(int kind)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return (kind >= 0 && kind < OBJ_KIND_COUNT) ? r.created[kind] : 0;
}
