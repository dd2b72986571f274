/*
 * Turns device records into datagram bytes and back. On the way out, tsDevInfo::encode writes a
 * record as a chain of tag/length/value items and build_msg puts a checksummed header before it.
 * On the way in, tcRxParser::parse gathers bytes into a header and a payload, checks the header
 * and hands both to process_msg, where a subclass can pass the payload to tsDevInfo::decode. The
 * record's setters refresh its stored crc, and encode sends that stored value, so code that writes
 * the public fields directly must assign calc_crc() itself first.
 */
#include "link/idd_orvn_locator.h"

#include "cmn/os/tc_socket.h"
#include "cmn/util/tc_crc.h"

#include <climits>
#include <cstring>
#include <string>

// to_wire swaps just two of the six fields and parse writes received bytes straight over the
// struct, so on a big-endian host the other four would be read and sent reversed.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the locator header is sent as it lies in memory");

namespace IddOrvnLocator
{

namespace
{

u16 swap16(u16 v)
{
    return u16((v >> 8) | (v << 8));
}

void append(tcGVector<unsigned char>& out, const u8* p, int n)
{
    // Also lets a null p through when there is nothing to copy.
    if (n <= 0) return;
    int at = out.size;
    out.resize(at + n);
    memcpy(out.data + at, p, n);
}

void put_be32(u8* p, u32 v)
{
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

u32 get_be32(const u8* p)
{
    // Each byte is widened to u32 before its shift, because a u8 promotes to int and a top byte of
    // 0x80 or more would reach the sign bit. Bytes 12 34 56 78 give 0x12345678.
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | u32(p[3]);
}

tcString bytes_to_string(const u8* p, int n)
{
    tcString s;
    // The std::string supplies the terminator that the raw range lacks. Passing it on through
    // c_str() ends the text at the first zero byte, even when n counts more.
    if (n > 0) s = std::string(reinterpret_cast<const char*>(p), size_t(n)).c_str();
    return s;
}

// Text entry index of a text tag, -1 for other tags.
int text_index_of_tag(int tag)
{
    // Tags and entry indexes do not run in parallel (tag 5 is entry 0, tag 2 is entry 1), so they
    // are paired one by one. The pairs must agree with text_tags in encode.
    switch (tag)
    {
    case TAG_HOST_DATA:
        return TEXT_HOST_DATA;
    case TAG_NAME:
        return TEXT_NAME;
    case TAG_LOCATION:
        return TEXT_LOCATION;
    case TAG_CATEGORY:
        return TEXT_CATEGORY;
    case TAG_VENDOR:
        return TEXT_VENDOR;
    case TAG_PRODUCT:
        return TEXT_PRODUCT;
    case TAG_COMPONENT:
        return TEXT_COMPONENT;
    case TAG_SW_VERSION:
        return TEXT_SW_VERSION;
    case TAG_HW_VERSION:
        return TEXT_HW_VERSION;
    default:
        return -1;
    }
}

// Walks the item chain; calls fn(tag, value, len) per whole item. False when an item runs past
// the end (the items before it have been visited).
template <typename F> bool walk_tlvs(const u8* p, int len, F fn)
{
    // Each pass moves pos on by at least the two bytes of tag and length, or to the end, so the
    // loop terminates even on items of length 0.
    int pos = 0;
    while (pos < len)
    {
        int tag = 0, n = 0;
        if (len - pos >= 2)
        {
            tag = p[pos];
            n = p[pos + 1];
        }
        else
        {
            // a single trailing byte reads as tag 0 with length 0
            pos = len;
            fn(0, p + len, 0);
            break;
        }
        pos += 2;
        // Compared with what remains after the tag and length bytes: with len 5 and pos 2, a
        // length of 3 just fits and 4 stops the walk before fn could read past the end.
        if (n > len - pos) return false;
        fn(tag, p + pos, n);
        pos += n;
    }
    return true;
}

} // namespace

// ---- header ----

void tsMsgHeader::init()
{
    magic = LOC_MAGIC;
    checksum = 0;
    header_len = LOC_HEADER_LEN;
    reserved = 0;
    type = 0;
    payload_len = 0;
}

void tsMsgHeader::build(u16 msg_type, u16 len, u16 resv)
{
    init();
    type = msg_type;
    payload_len = len;
    reserved = resv;
    // Comes last, since the sum covers the fields set above.
    checksum = calc_checksum();
}

u16 tsMsgHeader::calc_checksum() const
{
    // A sum modulo 65536. It takes the LOC_MAGIC constant rather than the magic field, and to_wire
    // leaves the other four alone, so the result is the same in host and wire form. A query
    // without payload gives 0xDEED + 12 + 0 + 1 + 0 = 0xDEFA.
    return u16(LOC_MAGIC + header_len + reserved + type + payload_len);
}

void tsMsgHeader::to_wire()
{
    // For that query the bytes in memory become DE ED DE FA 0C 00 00 00 01 00 00 00.
    magic = swap16(magic);
    checksum = swap16(checksum);
}

void tsMsgHeader::from_wire()
{
    // Swapping two bytes twice restores them, so the same step serves both directions.
    to_wire();
}

void build_msg(tcGVector<unsigned char>& out, u16 type, const tcGVector<unsigned char>& payload)
{
    tsMsgHeader h;
    // The payload should stay within LOC_MAX_PAYLOAD, because tcRxParser rejects a header that
    // announces more.
    h.build(type, u16(payload.size), 0);
    h.to_wire();
    // Earlier content of out is replaced. It is emptied before the payload is read, so out and
    // payload must be different vectors.
    out.size = 0;
    append(out, reinterpret_cast<const u8*>(&h), LOC_HEADER_LEN);
    append(out, payload.data, payload.size);
}

// ---- record ----

tsDevInfo::tsDevInfo()
{
    addrs.resize(ADDR_COUNT);
    texts.resize(TEXT_COUNT);
    clear();
}

tsDevInfo::tsDevInfo(const tsDevInfo& other)
{
    copy_fields(other);
    // The request CRC belongs to one decoded payload, so a new copy starts with 0. Assignment goes
    // through copy_fields alone and leaves the target's own value as it was.
    request_crc = 0;
}

tsDevInfo& tsDevInfo::operator=(const tsDevInfo& other)
{
    if (this != &other) copy_fields(other);
    return *this;
}

tsDevInfo::~tsDevInfo()
{
    details.clear();
    texts.clear();
    addrs.clear();
}

void tsDevInfo::copy_fields(const tsDevInfo& other)
{
    // Taken over rather than recalculated, so a copy of a decoded record keeps the CRC that was
    // received.
    crc = other.crc;
    addrs = other.addrs;
    texts = other.texts;
    memcpy(mac, other.mac, sizeof(mac));
    option = other.option;
    details = other.details;
    reboot = other.reboot;
    mac_valid = other.mac_valid;
    reboot_valid = other.reboot_valid;
}

void tsDevInfo::clear()
{
    // calc_crc and the setters index both vectors up to their fixed counts, so they must have full
    // size before anything else runs. The entries' max_len is not reset.
    if (addrs.size < ADDR_COUNT) addrs.resize(ADDR_COUNT);
    if (texts.size < TEXT_COUNT) texts.resize(TEXT_COUNT);
    for (int i = 0; i < addrs.size; i++)
        addrs[i].address = 0, addrs[i].valid = false, addrs[i].flag = false;
    for (int i = 0; i < texts.size; i++)
    {
        texts[i].text = "";
        texts[i].valid = false;
        texts[i].flag = false;
    }
    details.clear();
    memset(mac, 0, sizeof(mac));
    option = false;
    reboot = 0;
    mac_valid = false;
    reboot_valid = false;
    request_crc = 0;
    // Last, so that it describes the emptied record.
    crc = calc_crc();
}

void tsDevInfo::clear_addresses()
{
    memset(mac, 0, sizeof(mac));
    mac_valid = false;
    for (int i = 0; i < addrs.size; i++)
        addrs[i].address = 0, addrs[i].valid = false, addrs[i].flag = false;
    crc = calc_crc();
}

void tsDevInfo::set_mac(const u8* m)
{
    // A null m still marks the address as present: it is stored, and later encoded, as six zero
    // bytes.
    mac_valid = true;
    if (m)
        memcpy(mac, m, sizeof(mac));
    else
        memset(mac, 0, sizeof(mac));
    crc = calc_crc();
}

void tsDevInfo::set_address(int index, u32 address)
{
    if (index < 0 || index >= ADDR_COUNT) return;
    addrs[index].valid = true;
    addrs[index].address = address;
    crc = calc_crc();
}

void tsDevInfo::set_text(int index, const tcString& text)
{
    if (index < 0 || index >= TEXT_COUNT) return;
    tsTextEntry& e = texts[index];
    e.valid = true;
    // Cut to the entry's own limit, TEXT_MAX_LEN unless someone changed it, before the CRC is
    // taken, so the CRC matches the text that is kept.
    e.text = text.left(e.max_len);
    crc = calc_crc();
}

void tsDevInfo::set_text_bytes(int index, const u8* p, int n)
{
    set_text(index, bytes_to_string(p, n));
}

int tsDevInfo::add_detail(const tcString& name, const tcString& value)
{
    // The pair's flag stays false, so encode writes it as TAG_DETAIL.
    tsDetailPair d;
    d.name = name;
    d.value = value;
    details.append(d);
    crc = calc_crc();
    return details.size;
}

void tsDevInfo::set_reboot(u8 value)
{
    reboot_valid = true;
    reboot = value;
    crc = calc_crc();
}

int tsDevInfo::set_net_record(const u8* value, int len)
{
    // Clearing comes before the length check, so a record of the wrong size returns -1 and leaves
    // no MAC or address behind, not even one set by an earlier item of the same payload.
    clear_addresses();
    u8 m[6];
    u32 a[3];
    if (!get_tlv_net_record(value, len, m, a)) return -1;
    memcpy(mac, m, sizeof(mac));
    mac_valid = true;
    for (int i = 0; i < ADDR_COUNT; i++)
        addrs[i].address = a[i], addrs[i].valid = true;
    crc = calc_crc();
    return 0;
}

u32 tsDevInfo::get_address(int index) const
{
    if (index < 0 || index >= ADDR_COUNT) return 0;
    return addrs[index].address;
}

tcString tsDevInfo::get_text(int index) const
{
    if (index < 0 || index >= TEXT_COUNT) return tcString();
    return texts[index].text;
}

u32 tsDevInfo::addr_flag_mask() const
{
    // Bit i stands for entry i: flags on entries 0 and 2 give 1 + 4 = 5. The bound of 32 keeps the
    // shift within the width of u32.
    u32 m = 0;
    for (int i = 0; i < addrs.size && i < 32; i++)
        if (addrs[i].flag) m |= 1u << i;
    return m;
}

u32 tsDevInfo::text_flag_mask() const
{
    u32 m = 0;
    for (int i = 0; i < texts.size && i < 32; i++)
        if (texts[i].flag) m |= 1u << i;
    return m;
}

u32 tsDevInfo::calc_crc() const
{
    // Both ends must feed the same values in the same order, so reordering these steps changes the
    // CRC of every record. The valid marks are not fed in: an address set to 0 counts the same as
    // one that was not set.
    crc_make_tables();
    u32 c = crc_init(CRC_TYPE_32);
    c = crc_update(c, mac, 6, CRC_TYPE_32);
    for (int i = 0; i < ADDR_COUNT; i++)
        c = crc_update_u32(c, addrs[i].address, CRC_TYPE_32);
    // Host data, entry 0, goes last among the texts, in the order encode writes them.
    static const int order[TEXT_COUNT] = {1, 2, 3, 4, 5, 6, 7, 8, 0};
    for (int i : order)
        c = crc_update(c, reinterpret_cast<const u8*>(texts[i].text.buf), u32(texts[i].text.len),
                       CRC_TYPE_32);
    c = crc_update_u8(c, reboot == 1 ? 1 : 0, CRC_TYPE_32);
    for (int i = 0; i < details.size; i++)
    {
        const tsDetailPair& d = details[i];
        c = crc_update(c, reinterpret_cast<const u8*>(d.name.buf), u32(d.name.len), CRC_TYPE_32);
        c = crc_update(c, reinterpret_cast<const u8*>(d.value.buf), u32(d.value.len), CRC_TYPE_32);
    }
    c = crc_update_u32(c, option ? 1 : 0, CRC_TYPE_32);
    c = crc_update_u32(c, addr_flag_mask(), CRC_TYPE_32);
    c = crc_update_u32(c, text_flag_mask(), CRC_TYPE_32);
    return crc_final(c, CRC_TYPE_32);
}

void tsDevInfo::encode(tcGVector<unsigned char>& out) const
{
    out.size = 0;
    // Entries not marked valid are left out, while option, both flag masks and the CRC are written
    // for any record. An empty record is therefore four items of 2 + 4 bytes, 24 in all.
    if (mac_valid) put_tlv_bytes(out, TAG_MAC_ADDR, mac, 6);
    static const u8 addr_tags[ADDR_COUNT] = {TAG_IP_ADDR, TAG_NETMASK, TAG_GATEWAY};
    for (int i = 0; i < ADDR_COUNT; i++)
        if (addrs[i].valid) put_tlv_u32(out, addr_tags[i], addrs[i].address);
    // Indexed by the TEXT_ constants, so it must keep their order.
    static const u8 text_tags[TEXT_COUNT] = {TAG_HOST_DATA, TAG_NAME,       TAG_LOCATION,
                                             TAG_CATEGORY,  TAG_VENDOR,     TAG_PRODUCT,
                                             TAG_COMPONENT, TAG_SW_VERSION, TAG_HW_VERSION};
    for (int i = 1; i < TEXT_COUNT; i++)
        if (texts[i].valid) put_tlv_text(out, text_tags[i], texts[i].text);
    if (texts[TEXT_HOST_DATA].valid) put_tlv_text(out, TAG_HOST_DATA, texts[TEXT_HOST_DATA].text);
    if (reboot_valid) put_tlv_u8(out, TAG_REBOOT, reboot ? 1 : 0);
    for (int i = 0; i < details.size; i++)
        put_tlv_detail(out, details[i].flag ? TAG_FLAGGED_DETAIL : TAG_DETAIL, details[i].name,
                       details[i].value);
    put_tlv_u32(out, TAG_OPTION, option ? 1 : 0);
    put_tlv_u32(out, TAG_ADDR_FLAGS, addr_flag_mask());
    put_tlv_u32(out, TAG_TEXT_FLAGS, text_flag_mask());
    // Written last on purpose of order: decode's setters recalculate crc, so a CRC item followed
    // by an address or text item would be overwritten there.
    put_tlv_u32(out, TAG_CRC, crc);
}

int tsDevInfo::decode(const u8* payload, int len)
{
    clear();
    request_crc = 0;
    int result = DECODE_OK;
    // No payload is not an error: the record stays cleared and the result is DECODE_OK.
    if (!payload || len <= 0) return result;
    bool whole = walk_tlvs(payload, len,
                           [&](int tag, const u8* v, int n)
                           {
                               u32 w = 0;
                               u8 b = 0;
                               int ti = text_index_of_tag(tag);
                               if (ti >= 0)
                               {
                                   tcString t;
                                   if (get_tlv_text(v, n, &t))
                                       set_text(ti, t);
                                   else
                                       set_text(ti, tcString());
                                   // Leaves just the lambda; the walk goes on with the next item.
                                   return;
                               }
                               switch (tag)
                               {
                               case TAG_REQUEST_CRC:
                                   // A repeated item replaces the earlier value, whereas
                                   // find_request_crc keeps the first.
                                   if (get_tlv_u32(v, n, &w)) request_crc = w;
                                   break;
                               case TAG_NET_RECORD:
                                   if (set_net_record(v, n) != 0) result = DECODE_BAD_NET_RECORD;
                                   break;
                               case TAG_DETAIL:
                               case TAG_FLAGGED_DETAIL:
                               {
                                   tsDetailPair d;
                                   if (get_tlv_detail(v, n, &d.name, &d.value))
                                   {
                                       d.flag = tag == TAG_FLAGGED_DETAIL;
                                       // Appended directly rather than through add_detail, so that
                                       // the flag from the tag is kept. Like option and the flag
                                       // masks, this leaves crc alone.
                                       details.append(d);
                                   }
                                   break;
                               }
                               case TAG_CRC:
                                   // Stored as received and not compared here; a caller can hold
                                   // it against calc_crc().
                                   if (get_tlv_u32(v, n, &w)) crc = w;
                                   break;
                               case TAG_REBOOT:
                                   if (get_tlv_u8(v, n, &b)) set_reboot(b ? 1 : 0);
                                   break;
                               case TAG_MAC_ADDR:
                                   if (n == 6) set_mac(v);
                                   break;
                               case TAG_IP_ADDR:
                               case TAG_NETMASK:
                               case TAG_GATEWAY:
                                   // The three tags run in the order of the address indexes:
                                   // TAG_NETMASK gives 19 - 18 = 1, which is ADDR_NETMASK.
                                   // Reordering either enum breaks this.
                                   if (get_tlv_u32(v, n, &w)) set_address(tag - TAG_IP_ADDR, w);
                                   break;
                               case TAG_OPTION:
                                   // Bit 0 alone counts. The item can switch option on but not
                                   // off, which is enough after clear().
                                   if (get_tlv_u32(v, n, &w) && (w & 1)) option = true;
                                   break;
                               case TAG_ADDR_FLAGS:
                                   if (get_tlv_u32(v, n, &w))
                                       for (int i = 0; i < ADDR_COUNT; i++)
                                           if (w & (1u << i)) addrs[i].flag = true;
                                   break;
                               case TAG_TEXT_FLAGS:
                                   if (get_tlv_u32(v, n, &w))
                                       for (int i = 0; i < TEXT_COUNT; i++)
                                           if (w & (1u << i)) texts[i].flag = true;
                                   break;
                               default:
                                   break;
                               }
                           });
    // A bad net record takes precedence over truncation. In both cases the items that could be
    // read stay in the record.
    if (!whole && result == DECODE_OK) result = DECODE_TRUNCATED;
    return result;
}

// ---- TLV helpers ----

void put_tlv_bytes(tcGVector<unsigned char>& out, u8 tag, const u8* data, int len)
{
    // The length has one byte on the wire, so longer data is cut to 255 and a negative length
    // writes an empty item.
    if (len < 0) len = 0;
    if (len > 255) len = 255;
    u8 h[2] = {tag, u8(len)};
    append(out, h, 2);
    append(out, data, len);
}

void put_tlv_u8(tcGVector<unsigned char>& out, u8 tag, u8 value)
{
    put_tlv_bytes(out, tag, &value, 1);
}

void put_tlv_u32(tcGVector<unsigned char>& out, u8 tag, u32 value)
{
    u8 b[4];
    put_be32(b, value);
    put_tlv_bytes(out, tag, b, 4);
}

void put_tlv_text(tcGVector<unsigned char>& out, u8 tag, const tcString& text)
{
    // 254 characters plus the closing zero fill the largest length of 255. "abc" is written with
    // length 4.
    int n = text.len < 254 ? text.len : 254;
    u8 h[2] = {tag, u8(n + 1)};
    append(out, h, 2);
    append(out, reinterpret_cast<const u8*>(text.buf), n);
    u8 nul = 0;
    append(out, &nul, 1);
}

void put_tlv_detail(tcGVector<unsigned char>& out, u8 tag, const tcString& name, const tcString& value)
{
    int nn = name.len < DETAIL_MAX_PART ? name.len : DETAIL_MAX_PART;
    int vn = value.len < DETAIL_MAX_PART ? value.len : DETAIL_MAX_PART;
    // The name's length goes in front and the value's follows from the rest: "ab" and "xyz" give
    // length 6 and name length 2. With both parts at 100 the length is 201, which still fits its
    // byte.
    u8 h[3] = {tag, u8(1 + nn + vn), u8(nn)};
    append(out, h, 3);
    append(out, reinterpret_cast<const u8*>(name.buf), nn);
    append(out, reinterpret_cast<const u8*>(value.buf), vn);
}

bool get_tlv_bytes(const u8* value, int len, u8* out, int out_len)
{
    if (len != out_len) return false;
    if (len > 0) memcpy(out, value, len);
    return true;
}

bool get_tlv_u8(const u8* value, int len, u8* out)
{
    if (len != 1) return false;
    *out = value[0];
    return true;
}

bool get_tlv_u32(const u8* value, int len, u32* out)
{
    if (len != 4) return false;
    *out = get_be32(value);
    return true;
}

bool get_tlv_text(const u8* value, int len, tcString* out)
{
    // The closing zero is required, so an empty value is refused while a lone zero byte is an
    // empty text.
    if (len < 1 || value[len - 1] != 0) return false;
    *out = bytes_to_string(value, len - 1);
    return true;
}

bool get_tlv_detail(const u8* value, int len, tcString* name, tcString* detail)
{
    if (len < 1) return false;
    int nn = value[0];
    // The name may take all bytes after its length byte, which leaves an empty value; a longer one
    // is refused before any byte is read.
    if (nn > len - 1) return false;
    *name = bytes_to_string(value + 1, nn).left(DETAIL_MAX_PART);
    *detail = bytes_to_string(value + 1 + nn, len - 1 - nn).left(DETAIL_MAX_PART);
    return true;
}

bool get_tlv_net_record(const u8* value, int len, u8 mac[6], u32 addrs[3])
{
    // 6 bytes of MAC and three big-endian addresses at offsets 6, 10 and 14, in the order of the
    // ADDR_ indexes.
    if (len != 18) return false;
    memcpy(mac, value, 6);
    for (int i = 0; i < 3; i++)
        addrs[i] = get_be32(value + 6 + 4 * i);
    return true;
}

u32 find_request_crc(const u8* payload, int len)
{
    u32 found = 0;
    bool have = false;
    if (!payload || len <= 0) return 0;
    walk_tlvs(payload, len,
              [&](int tag, const u8* v, int n)
              {
                  u32 w;
                  // A request CRC item of the wrong length is passed over, so a later good one can
                  // still be found. The walk's result is ignored: a value found before a truncated
                  // item counts.
                  if (!have && tag == TAG_REQUEST_CRC && get_tlv_u32(v, n, &w))
                  {
                      found = w;
                      have = true;
                  }
              });
    return found;
}

bool tlv_well_formed(const u8* payload, int len)
{
    // Judges lengths alone, not tags or values. An empty payload passes even when the pointer is
    // null.
    if (len <= 0) return true;
    if (!payload) return false;
    return walk_tlvs(payload, len, [](int, const u8*, int) {});
}

bool parse_dotted_quad(const char* text, u32* out)
{
    return sock_parse_ipv4(text, out);
}

// ---- parser ----

namespace
{
// The count runs as long as the program does, fed by whatever arrives on the port: it stops at
// its top rather than overflowing.
void count_error(int& errors)
{
    if (errors < INT_MAX) errors++;
}
} // namespace

tcRxParser::tcRxParser() : state(0), payload(new u8[LOC_MAX_PAYLOAD + 1]), count(0), errors(0)
{
    header.init();
    // parse fills at most LOC_MAX_PAYLOAD bytes and so leaves the extra last one at zero.
    memset(payload, 0, LOC_MAX_PAYLOAD + 1);
}

tcRxParser::~tcRxParser()
{
    delete[] payload;
}

void tcRxParser::reset()
{
    // Drops a message in progress; the running error count stays.
    state = 0;
    count = 0;
}

void tcRxParser::parse(const u8* data, int len, u32 from_ip)
{
    // State, count and the partial message outlive the call, so a message may arrive split over
    // several calls. process_msg then gets the from_ip of the call that brought its last byte.
    u8* hb = reinterpret_cast<u8*>(&header);
    for (int i = 0; i < len; i++)
    {
        u8 b = data[i];
        switch (state)
        {
        case 0:
            if (b == 0xDE)
                state = 1;
            else
                count_error(errors);
            break;
        case 1:
            if (b == 0xED)
            {
                hb[0] = 0xDE;
                hb[1] = 0xED;
                // The two magic bytes are already in place, so the header goes on at offset 2.
                count = 2;
                state = 2;
            }
            else
            {
                count_error(errors);
                state = 0;
            }
            break;
        case 2:
            hb[count++] = b;
            if (count == LOC_HEADER_LEN)
            {
                header.from_wire();
                // The limit on payload_len must be checked before state 3, which relies on it to
                // stay inside the buffer.
                bool ok = header.magic == LOC_MAGIC && header.header_len == LOC_HEADER_LEN &&
                          header.checksum == header.calc_checksum() && header.payload_len <= LOC_MAX_PAYLOAD;
                count = 0;
                if (!ok)
                {
                    count_error(errors);
                    state = 0;
                }
                else if (header.payload_len == 0)
                {
                    // An empty payload is delivered at once, because state 3 stores a byte before
                    // it looks at the length.
                    state = 0;
                    process_msg(&header, payload, 0, from_ip);
                }
                else
                    state = 3;
            }
            break;
        case 3:
            payload[count++] = b;
            if (count >= header.payload_len)
            {
                // The parser is ready for the next message before process_msg runs. The header and
                // data it receives are the parser's own buffers, reused by later input, so a
                // handler copies what it wants to keep. Bytes beyond payload_len can be left over
                // from an earlier message.
                state = 0;
                count = 0;
                process_msg(&header, payload, header.payload_len, from_ip);
            }
            break;
        default:
            reset();
            break;
        }
    }
}

} // namespace IddOrvnLocator
