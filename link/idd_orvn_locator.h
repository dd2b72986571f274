// Device locator datagrams: the 12-byte message header, the device-information record with its
// tag/length/value encoding and CRC, and the byte-wise receive parser.
#pragma once

#include "cmn/util/tc_gvector.h"
#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

namespace IddOrvnLocator
{

enum
{
    LOC_MSG_QUERY = 1,
    LOC_MSG_DEV_INFO = 2,
    LOC_MSG_DEV_DEL = 3,
    LOC_MSG_SET_INFO = 4,
};

enum
{
    LOC_MAGIC = 0xDEED,
    LOC_HEADER_LEN = 12,
    LOC_MAX_PAYLOAD = 1440,
    LOC_PORT = 55555,
};

enum
{
    TAG_NET_RECORD = 1,
    TAG_NAME = 2,
    TAG_LOCATION = 3,
    TAG_HOST_DATA = 5,
    TAG_CATEGORY = 6,
    TAG_VENDOR = 7,
    TAG_PRODUCT = 8,
    TAG_COMPONENT = 9,
    TAG_SW_VERSION = 10,
    TAG_HW_VERSION = 11,
    TAG_DETAIL = 14,
    TAG_CRC = 15,
    TAG_REBOOT = 16,
    TAG_MAC_ADDR = 17,
    TAG_IP_ADDR = 18,
    TAG_NETMASK = 19,
    TAG_GATEWAY = 20,
    TAG_OPTION = 21,
    TAG_ADDR_FLAGS = 22,
    TAG_TEXT_FLAGS = 23,
    TAG_FLAGGED_DETAIL = 24,
    TAG_REQUEST_CRC = 25,
};

// Indexes of the address and text entries.
enum
{
    ADDR_IP = 0,
    ADDR_NETMASK = 1,
    ADDR_GATEWAY = 2,
    ADDR_COUNT = 3,
};
enum
{
    TEXT_HOST_DATA = 0,
    TEXT_NAME = 1,
    TEXT_LOCATION = 2,
    TEXT_CATEGORY = 3,
    TEXT_VENDOR = 4,
    TEXT_PRODUCT = 5,
    TEXT_COMPONENT = 6,
    TEXT_SW_VERSION = 7,
    TEXT_HW_VERSION = 8,
    TEXT_COUNT = 9,
};

enum
{
    DETAIL_MAX_PART = 100, // name and value are each cut to this when written
    TEXT_MAX_LEN = 31,
};

// Results of tsDevInfo::decode.
enum
{
    DECODE_OK = 0,
    DECODE_BAD_NET_RECORD = 1,
    DECODE_TRUNCATED = 2, // an item's length ran past the end of the payload
};

// Held in host order; to_wire() turns magic and checksum into their big-endian wire form, the
// other four fields are little-endian on the wire, so the 12 bytes are sent as they lie.
struct tsMsgHeader
{
    u16 magic;
    u16 checksum;
    u16 header_len;
    u16 reserved;
    u16 type;
    u16 payload_len;

    void init();
    void build(u16 msg_type, u16 len, u16 resv);
    u16 calc_checksum() const;
    void to_wire();
    void from_wire(); // the inverse of to_wire
};
static_assert(sizeof(tsMsgHeader) == LOC_HEADER_LEN, "locator header must be 12 bytes");

struct tsAddrEntry
{
    u32 address = 0; // host order
    bool valid = false;
    bool flag = false;
};

struct tsTextEntry
{
    tcString text;
    bool valid = false;
    int max_len = TEXT_MAX_LEN;
    bool flag = false;
};

struct tsDetailPair
{
    tcString name;
    tcString value;
    bool flag = false;
};

class tsDevInfo
{
public:
    u32 crc;
    tcGVector<tsAddrEntry> addrs; // ADDR_COUNT entries
    tcGVector<tsTextEntry> texts; // TEXT_COUNT entries
    u8 mac[6];
    bool option; // the boolean of tag 21
    tcGVector<tsDetailPair> details;
    u8 reboot;
    bool mac_valid;
    bool reboot_valid;
    u32 request_crc; // tag 25 of the decoded payload; not copied

    tsDevInfo();
    tsDevInfo(const tsDevInfo& other);
    tsDevInfo& operator=(const tsDevInfo& other);
    ~tsDevInfo();

    void clear();
    void clear_addresses();
    void set_mac(const u8* m);
    void set_address(int index, u32 address);
    void set_text(int index, const tcString& text);
    int add_detail(const tcString& name, const tcString& value);
    void set_reboot(u8 value);
    int set_net_record(const u8* value, int len);

    u32 get_crc() const { return crc; }
    const u8* get_mac() const { return mac; }
    u8 get_reboot() const { return reboot; }
    u32 get_address(int index) const;
    tcString get_text(int index) const;

    u32 calc_crc() const;
    void encode(tcGVector<unsigned char>& out) const;
    int decode(const u8* payload, int len);

private:
    void copy_fields(const tsDevInfo& other);
    void set_text_bytes(int index, const u8* p, int n);
    u32 addr_flag_mask() const;
    u32 text_flag_mask() const;
};

// TLV writers: each appends one item to out.
void put_tlv_bytes(tcGVector<unsigned char>& out, u8 tag, const u8* data, int len);
void put_tlv_u8(tcGVector<unsigned char>& out, u8 tag, u8 value);
void put_tlv_u32(tcGVector<unsigned char>& out, u8 tag, u32 value);
void put_tlv_text(tcGVector<unsigned char>& out, u8 tag, const tcString& text);
void put_tlv_detail(tcGVector<unsigned char>& out, u8 tag, const tcString& name, const tcString& value);

// TLV value readers: each takes one item's value bytes and answers false when the length does
// not fit the form.
bool get_tlv_bytes(const u8* value, int len, u8* out, int out_len);
bool get_tlv_u8(const u8* value, int len, u8* out);
bool get_tlv_u32(const u8* value, int len, u32* out);
bool get_tlv_text(const u8* value, int len, tcString* out);
bool get_tlv_detail(const u8* value, int len, tcString* name, tcString* detail);
bool get_tlv_net_record(const u8* value, int len, u8 mac[6], u32 addrs[3]);

// The value of the first tag 25 of a payload, 0 when there is none.
u32 find_request_crc(const u8* payload, int len);
// True when the payload is a whole chain of items, none running past its end.
bool tlv_well_formed(const u8* payload, int len);

// Strict dotted quad: exactly four decimal numbers 0..255 of one to three digits, no leading
// zeros, separated by single dots and nothing else. True and *out (host order) when it is one.
bool parse_dotted_quad(const char* text, u32* out);

// A whole datagram: the header for type and payload, followed by the payload.
void build_msg(tcGVector<unsigned char>& out, u16 type, const tcGVector<unsigned char>& payload);

class tcRxParser
{
public:
    int state; // 0 first magic byte, 1 second magic byte, 2 header, 3 payload
    tsMsgHeader header;
    u8* payload; // LOC_MAX_PAYLOAD + 1 bytes, owned
    int count;
    int errors; // rejected bytes and headers, running

    tcRxParser();
    virtual ~tcRxParser();
    tcRxParser(const tcRxParser&) = delete;
    tcRxParser& operator=(const tcRxParser&) = delete;

    void reset();
    void parse(const u8* data, int len, u32 from_ip);
    virtual void process_msg(const tsMsgHeader* hdr, const u8* data, int payload_len, u32 from_ip) = 0;
};

} // namespace IddOrvnLocator
