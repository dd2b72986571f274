/*
 * Turns a skin file into a list of ready objects. build() empties the last skin, registers the two
 * default fonts and runs the XML reader, whose handlers call back into begin_object(), the
 * registry lookups and end_frame() or end_label(). Names depend on the containers open at that
 * moment, so container_stack must be opened and closed in step with the elements. Objects are
 * created after the whole file has been read, when forward references have been met. Each registry
 * is a vector with a hash of positions beside it, and the two must be filled and emptied together.
 */
#include "skin/tc_bench_master.h"

#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_skin_schema.h"

#include <QFileInfo>
#include <QSet>
#include <cctype>
#include <climits>
#include <cstring>
#include <expat.h>

namespace
{
// Skin numbers are coordinates, sizes and counts. Keeping them within this range keeps every
// later sum of a few of them inside int.
const long long k_number_limit = 1 << 24;

// Stops of a gradient that has been named but not yet given its own, as position and colour pairs
// parted by semicolons.
const char* const k_default_stops = "0.0,000000;1.0,FFFFFF";

// At most this many unknown offset names are reported for one attribute, then their count.
const int k_max_offset_messages = 8;

// The key borrows the caller's bytes, so it may serve a lookup but must not be stored in an index
// that outlives the text.
inline QByteArray name_key(const char* text, int n)
{
    return QByteArray::fromRawData(text, n); // a view: no copy for a lookup
}

// The index holds positions, not pointers. The returned pointer goes straight into the vector and
// lasts until the registry is emptied.
template <class E>
E* registry_find(std::vector<E>& list, const QHash<QByteArray, int>& index, const char* text, int n)
{
    const auto it = index.constFind(name_key(text, n));
    return it == index.constEnd() ? nullptr : &list[(size_t)*it];
}

// The entry of that name, or a new one made by fresh(); null (after the message) when full.
template <class E, class F>
E* registry_entry(tcBench* bench, std::vector<E>& list, QHash<QByteArray, int>& index, const tcString& name,
                  int capacity, const char* full_message, F fresh)
{
    // A known name returns its entry unchanged even when the registry is full, so a second
    // definition overwrites the first and uses no new slot.
    if (E* e = registry_find(list, index, name.buf, name.len)) return e;
    if ((int)list.size() >= capacity)
    {
        bench->print("%s", full_message);
        return nullptr;
    }
    // The position is taken before push_back, when size() is still the index of the coming entry.
    // The key is a deep copy because name may die before the index does.
    index.insert(QByteArray(name.buf, name.len), (int)list.size());
    // The capacity test above keeps the vector within its reserved size, so it does not reallocate
    // and earlier entry pointers hold. fresh() runs only here, so a full registry allocates
    // nothing.
    list.push_back(fresh());
    return &list.back();
}
} // namespace

tcBenchMaster::tcBenchMaster(const QDir& folder) : tcBench(nullptr)
{
    path = folder.absoluteFilePath(QStringLiteral("skin.xml"));
    skin_folder_ = folder.absolutePath();
    init_registries();
}

tcBenchMaster::tcBenchMaster() : tcBench(nullptr)
{
    init_registries();
}

// The font entries hold raw pointers that the vector would not delete by itself.
tcBenchMaster::~tcBenchMaster()
{
    free_records();
    for (tsFontEntry& f : fonts)
        delete f.font;
    fonts.clear();
    font_names_.clear();
}

// Reserving once is enough for later builds too, since clear() on a vector keeps its capacity. The
// sizes must match the limits passed by the entry functions.
void tcBenchMaster::init_registries()
{
    colors.reserve(MAX_COLORS);
    gradients.reserve(MAX_GRADIENTS);
    fonts.reserve(MAX_FONTS);
    offsets.reserve(MAX_OFFSETS);
    regions.reserve(MAX_REGIONS);
}

// Fonts are missing here because clear() deletes and empties them. A name left in an index after
// its vector was emptied would lead to a position past the end.
void tcBenchMaster::empty_registries()
{
    colors.clear();
    gradients.clear();
    offsets.clear();
    regions.clear();
    color_names_.clear();
    gradient_names_.clear();
    offset_names_.clear();
    region_names_.clear();
}

// Containers still open belong to the stack and are deleted with it; closed ones have moved to
// container_list. The maps returned by the get_control functions are copies that share these
// records, so their pointers are dead after this call.
void tcBenchMaster::free_records()
{
    for (int i = 0; i < container_stack.size; i++)
        delete container_stack[i];
    container_stack.clear();
    qDeleteAll(setting_map);
    setting_map.clear();
    qDeleteAll(cbox_control_map);
    cbox_control_map.clear();
    qDeleteAll(combo_control_map);
    combo_control_map.clear();
    qDeleteAll(knob_control_map);
    knob_control_map.clear();
}

const tsXmlStateRow* tcBenchMaster::get_schema()
{
    return skin_schema();
}

int tcBenchMaster::parse_file(const char* p)
{
    // A null parser makes current_line() answer 0 until the reader has set up its own.
    parser = nullptr;
    const int r = tcXmlData::parse_file(p);
    parser = nullptr; // freed by the reader; current_line must not reach it afterwards
    return r;
}

void tcBenchMaster::clear()
{
    tcBench::clear();
    for (tsFontEntry& f : fonts)
        delete f.font;
    fonts.clear();
    font_names_.clear();
    // Both pointers were taken from the font entries just deleted, so they must go at the same
    // time.
    default_font = nullptr;
    default_fixed_font = nullptr;
}

void tcBenchMaster::add_object(tcGuiObject* object)
{
    if (!object) return;
    // Only the innermost open container records the name; the containers around it do not list it.
    if (container_stack.size > 0) container_stack[container_stack.size - 1]->members.append(object->name);
    tcBench::add_object(object);
}

tcGuiFont* tcBenchMaster::get_font(const char* name)
{
    if (!name || !*name) return nullptr;
    const tsFontEntry* f = registry_find(fonts, font_names_, name, (int)strlen(name));
    return f ? f->font : nullptr;
}

// Runs before the file is read, so the skin can refer to both names from its first element. A FONT
// entry requested under the same name gets this very object and can change its settings.
void tcBenchMaster::register_default_fonts()
{
    if (tsFontEntry* e = font_entry(tcString(HBGUI_HFONT)))
    {
        e->font->set_face("Lato");
        e->font->set_size(14);
        e->font->space = 11;
    }
    if (tsFontEntry* e = font_entry(tcString(HBGUI_MONOFONT)))
    {
        e->font->set_face("Source Code Pro");
        e->font->set_size(15);
        e->font->space = 11;
    }
}

// The order matters: old objects and fonts go first, then registries and records, then the default
// fonts, then the file. Without a path the result is an empty skin with the default fonts, and 0
// is returned.
int tcBenchMaster::build()
{
    clear();
    object_list = new tcGuiObjectList;

    current_radio_group = nullptr;
    serial_counter = FIRST_SERIAL;
    empty_registries();
    free_records();
    image_cache.clear();

    register_default_fonts();

    if (path.len > 0)
    {
        print("Opening skin file");
        const int r = parse_file(path.buf);
        // Containers left open by a broken file are dropped.
        for (int i = 0; i < container_stack.size; i++)
            delete container_stack[i];
        container_stack.clear();
        // On failure the objects read so far stay in object_list without create() having been
        // called, and both default font pointers stay null.
        if (r != 0)
        {
            print("ERROR: Loading the skin file");
            return -1;
        }
    }

    // Looked up after the read, so that changes the skin made to these fonts are already in them.
    tcGuiFont* hf = get_font(HBGUI_HFONT);
    tcGuiFont* mf = get_font(HBGUI_MONOFONT);
    default_font = hf ? hf->font : nullptr;
    default_fixed_font = mf ? mf->font : nullptr;

    // The pictures are gathered first so that prefetch() gets them in one batch, before create()
    // runs on the objects in list order.
    std::vector<tcGuiImage*> images;
    for (tsGuiObjectNode* n = object_list->head; n; n = n->next)
        if (tcGuiImage* image = dynamic_cast<tcGuiImage*>(n->object)) images.push_back(image);
    tcGuiImage::prefetch(images, image_cache, decode_threads);
    for (tsGuiObjectNode* n = object_list->head; n; n = n->next)
        n->object->create();
    // The images keep what they use; the budget stays spent.
    image_cache.decoded.clear();
    image_cache.prefetched.clear();
    image_cache.folders.clear();
    return 0;
}

// The pointer leads into the registry, so writing through it changes the named colour. It is good
// until the next build.
QColor* tcBenchMaster::get_color(const char* name)
{
    if (!name || !*name) return nullptr;
    tsColorEntry* c = registry_find(colors, color_names_, name, (int)strlen(name));
    return c ? &c->color : nullptr;
}

// A registered name wins over a hex reading: a COLOR named "FF0000" gives whatever was defined for
// it. Null or empty text gives black.
QColor tcBenchMaster::resolve_color(const char* text)
{
    if (!text || !*text) return QColor(0, 0, 0);
    if (QColor* c = get_color(text)) return *c;
    return hex_to_color(text);
}

// Text that is no registered name is returned as it is and so counts as a list of stops.
tcString tcBenchMaster::resolve_gradient(const char* text)
{
    if (!text) return tcString();
    const tsGradientEntry* g = registry_find(gradients, gradient_names_, text, (int)strlen(text));
    return g ? g->stops : tcString(text);
}

// Takes a length because eval() passes a piece from the middle of a text, with no terminator after
// it.
const tcBenchMaster::tsOffsetEntry* tcBenchMaster::find_offset(const char* name, int n) const
{
    const auto it = offset_names_.constFind(name_key(name, n));
    return it == offset_names_.constEnd() ? nullptr : &offsets[(size_t)*it];
}

int tcBenchMaster::eval_expr(const char* text)
{
    return eval(text, true);
}

int tcBenchMaster::eval_expr_plain(const char* text)
{
    return eval(text, false);
}

// Adds terms from left to right. With W defined as 100, "W+10-4" adds 100, then 10, then subtracts
// 4, giving 106. With whole_lookup, a name containing "-" is found first: if "a-b" is defined as 7
// the result is 7, while the plain form subtracts b from a.
int tcBenchMaster::eval(const char* text, bool whole_lookup)
{
    if (!text || !*text) return 0;
    const int len = (int)strlen(text);
    if (whole_lookup)
        if (const tsOffsetEntry* o = find_offset(text, len)) return o->value;

    long long total = 0, pending = 0;
    int sign = 1;
    bool out_of_range = false;
    int unknown = 0;
    // Adds the finished term and clears it, but leaves the sign in force, so in "10 - 5 3" both 5
    // and 3 are subtracted, giving 2. The total is clamped after each term, not at the end:
    // "16777216+5-5" is held at 16777216 after the first 5 and ends as 16777211.
    auto add_pending = [&]()
    {
        total += sign * pending;
        pending = 0;
        if (total > k_number_limit || total < -k_number_limit)
        {
            out_of_range = true;
            total = total > 0 ? k_number_limit : -k_number_limit;
        }
    };
    for (int i = 0; i < len;)
    {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9')
        {
            pending = pending * 10 + (ch - '0');
            // Clamping at each digit keeps a number of any length from overflowing.
            if (pending > k_number_limit)
            {
                out_of_range = true;
                pending = k_number_limit;
            }
            i++;
        }
        else if (ch == '+' || ch == '-')
        {
            // Closes the number before the sign changes; the other way round, the 5 in "5-3" would
            // be subtracted. Of several signs in a row the last one counts.
            add_pending();
            sign = ch == '+' ? 1 : -1;
            i++;
        }
        else if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
        {
            // A name starts with a letter and runs to the next blank, tab, "+" or "-", so digits
            // and other characters may be part of it.
            int j = i;
            while (j < len && text[j] != ' ' && text[j] != '\t' && text[j] != '+' && text[j] != '-')
                j++;
            // An undefined name counts as 0 and the rest of the expression is still evaluated.
            long long v = 0;
            if (const tsOffsetEntry* o = find_offset(text + i, j - i))
                v = o->value;
            else if (++unknown <= k_max_offset_messages)
                print("ERROR: Could not find a definition for offset \"%.*s\" on line %d of the skin file.",
                      j - i, text + i, current_line());
            pending = v; // a number written right before the name is dropped
            add_pending();
            i = j; // a "+" or "-" ending the name sets the sign in the next round
        }
        else
        {
            // A blank or any other character ends the number without changing the sign, so "5 3"
            // gives 8.
            add_pending();
            i++;
        }
    }
    add_pending();
    if (unknown > k_max_offset_messages)
        print("ERROR: %d more offset names on line %d of the skin file have no definition.",
              unknown - k_max_offset_messages, current_line());
    if (out_of_range)
        print("WARNING: The number \"%s\" on line %d of the skin file is out of range; %lld is used.", text,
              current_line(), total);
    return (int)total;
}

// Reads one number and stops at the first character that is not a digit: "12px" gives 12 and "-"
// gives 0. The result is held within k_number_limit on either side of zero.
int tcBenchMaster::parse_int(const char* text)
{
    if (!text) return 0;
    // isspace() is undefined for negative values, which plain char can yield for bytes above 127.
    const unsigned char* p = (const unsigned char*)text;
    while (isspace(*p))
        p++;
    int sign = 1;
    if (*p == '+' || *p == '-')
    {
        sign = *p == '-' ? -1 : 1;
        p++;
    }
    long long v = 0;
    while (*p >= '0' && *p <= '9')
    {
        v = v * 10 + (*p - '0');
        if (v > k_number_limit) v = k_number_limit;
        p++;
    }
    return (int)(sign * v);
}

// Allows a picture to be referred to before its element. The new image is registered under exactly
// this name, with no container path added, and begin_object() later finds it if the element has
// the same full name and type code. A serial number is used up only when an image is made.
tcGuiObject* tcBenchMaster::find_image(const char* name)
{
    if (!name) return nullptr;
    if (tcGuiObject* o = find_object(name)) return o;
    tcGuiImage* img = new tcGuiImage(name, this, serial_counter++);
    add_object(img);
    return img;
}

tcGuiImage* tcBenchMaster::image_ref(const char* name)
{
    if (!name || !*name) return nullptr;
    tcGuiObject* o = find_image(name);
    tcGuiImage* img = o && o->type_code == GUI_TYPE_IMAGE ? dynamic_cast<tcGuiImage*>(o) : nullptr;
    if (!img)
        print("WARNING: \"%s\" on line %d of the skin file is not an image; the reference is ignored.", name,
              current_line());
    return img;
}

tcGuiObject* tcBenchMaster::inherit_source(const char* name)
{
    if (!name || !*name) return nullptr;
    return find_object(name);
}

// Searches closed containers; one that is still open is not found until close_container() has
// moved it. Of equal names the first closed wins.
tsSkinContainer* tcBenchMaster::find_container(const char* name)
{
    if (!name) return nullptr;
    for (int i = 0; i < container_list.size; i++)
        if (container_list[i]->name == name) return container_list[i];
    return nullptr;
}

// Joins the segments of the open containers, each followed by "::". With "main" and "list" open
// the result is "main::list::", ready for an id to be appended; with none open it is empty.
tcString tcBenchMaster::container_path() const
{
    tcString p;
    for (int i = 0; i < container_stack.size; i++)
    {
        p += container_stack[i]->segment;
        p += "::";
    }
    return p;
}

// Call once per element: without an id each call draws a new number and thus a different name.
tcString tcBenchMaster::object_name(const char** attrs)
{
    tcString n = container_path();
    if (const char* id = skin_attr(attrs, "id"))
        n += id;
    else
    {
        tcString anon;
        anon.format("anonymous_%d", ++anonymous_counter);
        n += anon;
    }
    return n;
}

QString tcBenchMaster::skin_folder() const
{
    if (path.len > 0) return QFileInfo(path.to_qstring()).absolutePath();
    return skin_folder_;
}

int tcBenchMaster::current_line()
{
    return parser ? (int)XML_GetCurrentLineNumber((XML_Parser)parser) : 0;
}

// Must run before the element's own container is opened, or the object would be named inside that
// container and listed as its member. On null the caller has nothing to fill in. A repeated name
// of the same kind returns the existing object, so the later element adds to the earlier one.
tcGuiObject* tcBenchMaster::begin_object(const char* element, const char** attrs, int state, int type_code,
                                         tfSkinObjectMaker make)
{
    const tcString name = object_name(attrs);
    tcGuiObject* o = find_object(name.buf);
    if (o && o->type_code != type_code)
    {
        print(
            "WARNING: \"%s\" on line %d of the skin file already names an object of another kind; the \"%s\" "
            "element is skipped.",
            name.buf, current_line(), element ? element : "");
        skip_element();
        return nullptr;
    }
    if (!o)
    {
        o = make ? make(name.buf, this, serial_counter) : nullptr;
        if (!o)
        {
            skip_element();
            return nullptr;
        }
        // Counted after the maker has succeeded, so a failed one leaves no gap in the serial
        // numbers.
        serial_counter++;
        add_object(o);
    }
    // end_frame() and end_label() of a nested element read this state and context to find the
    // owner to attach to.
    current_level().state = state;
    current_level().context = o;
    return o;
}

// The counter is shared with object_name(), so generated names do not repeat between objects and
// containers. The container's own name carries no path; objects inside get it through the segment,
// as in "anonymous_5::play".
void tcBenchMaster::open_anonymous_container()
{
    tsSkinContainer* c = new tsSkinContainer;
    c->name.format("anonymous_%d", ++anonymous_counter);
    c->segment = c->name;
    container_stack.append(c);
}

// Ownership passes from the stack to container_list. The record must leave the stack without being
// deleted.
void tcBenchMaster::close_container()
{
    if (container_stack.size == 0) return;
    tsSkinContainer* c = container_stack[container_stack.size - 1];
    container_stack.remove_at(container_stack.size - 1);
    container_list.append(c);
}

namespace
{
// Searches depth first. The target test comes before the searched test, so a repeated node cannot
// hide a match.
bool reaches(tcGuiObject* from, tcGuiObject* target, int depth, QSet<const tcGuiObject*>& searched)
{
    if (!from) return false;
    if (from == target || depth > 16) return true; // too deep counts as a loop
    // A label attached many times is searched once: a skin repeating shared children at every
    // level would otherwise make the paths grow exponentially.
    if (searched.contains(from)) return false;
    searched.insert(from);
    if (reaches(from->child_frame, target, depth + 1, searched)) return true;
    for (tcGuiObject* l : from->child_labels)
        if (reaches(l, target, depth + 1, searched)) return true;
    return false;
}

// True when target is from itself or lies among its child frames and labels.
bool reaches(tcGuiObject* from, tcGuiObject* target)
{
    QSet<const tcGuiObject*> searched;
    return reaches(from, target, 0, searched);
}
} // namespace

void tcBenchMaster::end_frame()
{
    // Closed before any early return, so the stack stays in step even when the frame is not
    // attached.
    close_container();
    tcGuiObject* self = skin_object(this);
    const tsXmlLevel& parent = parent_level();
    if (!self || self->type_code != GUI_TYPE_FRAME || !skin_state_holds_object(parent.state) ||
        !parent.context)
        return;
    tcGuiObject* owner = static_cast<tcGuiObject*>(parent.context);
    // Asks whether the owner already lies below the frame. If B is the child of A, attaching A to
    // B would close a loop, which a later walk over the children would not leave.
    if (reaches(self, owner))
    {
        print(
            "WARNING: The frame \"%s\" on line %d of the skin file would contain itself; it is not attached.",
            self->name.buf, current_line());
        return;
    }
    // An owner has one child frame, so a later one replaces the earlier. The frame also remains in
    // object_list.
    owner->child_frame = self;
}

// Works like end_frame(), except that labels add up: the same label attached twice to one owner is
// listed twice.
void tcBenchMaster::end_label()
{
    close_container();
    tcGuiObject* self = skin_object(this);
    const tsXmlLevel& parent = parent_level();
    if (!self || self->type_code != GUI_TYPE_LABEL || !skin_state_holds_object(parent.state) ||
        !parent.context)
        return;
    tcGuiObject* owner = static_cast<tcGuiObject*>(parent.context);
    if (reaches(self, owner))
    {
        print(
            "WARNING: The label \"%s\" on line %d of the skin file would contain itself; it is not attached.",
            self->name.buf, current_line());
        return;
    }
    owner->child_labels.append(self);
}

tcBenchMaster::tsColorEntry* tcBenchMaster::color_entry(const tcString& name)
{
    return registry_entry(this, colors, color_names_, name, MAX_COLORS,
                          "ERROR: Maximimum number of COLOR objects exceeded",
                          [&] {
                              return tsColorEntry{name, QColor(0, 0, 0)};
                          });
}

tcBenchMaster::tsGradientEntry* tcBenchMaster::gradient_entry(const tcString& name)
{
    return registry_entry(this, gradients, gradient_names_, name, MAX_GRADIENTS,
                          "ERROR: Maximimum number of gradient objects exceeded",
                          [&] {
                              return tsGradientEntry{name, tcString(k_default_stops)};
                          });
}

// The entry owns the new font; clear() or the destructor deletes it.
tcBenchMaster::tsFontEntry* tcBenchMaster::font_entry(const tcString& name)
{
    return registry_entry(this, fonts, font_names_, name, MAX_FONTS,
                          "ERROR: Maximimum number of FONT objects exceeded",
                          [&] {
                              return tsFontEntry{name, new tcGuiFont(name.buf)};
                          });
}

tcBenchMaster::tsOffsetEntry* tcBenchMaster::offset_entry(const tcString& name)
{
    return registry_entry(this, offsets, offset_names_, name, MAX_OFFSETS,
                          "ERROR: Maximimum number of OFFSET objects exceeded",
                          [&] {
                              return tsOffsetEntry{name, 0};
                          });
}

tcBenchMaster::tsRegionEntry* tcBenchMaster::region_entry(const tcString& name)
{
    return registry_entry(this, regions, region_names_, name, MAX_REGIONS,
                          "ERROR: Maximimum number of REGION objects exceeded",
                          [&] {
                              return tsRegionEntry{name, 0, 0, 100, 100};
                          });
}

// Elements with the same id share one list, so later entries can continue an earlier one.
tsSkinTabList* tcBenchMaster::tab_list_for(const tcString& id)
{
    if (tsSkinTabList* t = find_tab_list(id.buf)) return t;
    tsSkinTabList* t = new tsSkinTabList;
    t->id = id;
    tab_lists.append(t);
    return t;
}

tsSkinSetting* tcBenchMaster::setting_for(const tcString& name)
{
    const QString key = name.to_qstring();
    // A reference into the map: looking up a missing key inserts a null pointer, which the next
    // line fills in place. The new record's id is left empty for the caller to set.
    tsSkinSetting*& s = setting_map[key];
    if (!s) s = new tsSkinSetting;
    return s;
}

// The map should be one of the bench's own three, since free_records() deletes the records of
// those.
tsSkinControl* tcBenchMaster::control_for(tcSkinControlMap& map, const tcString& name)
{
    const QString key = name.to_qstring();
    tsSkinControl*& c = map[key];
    if (!c) c = new tsSkinControl;
    return c;
}
