// Framed binary messages between the program and the processor, and the frame assembler.
#pragma once

#include "cmn/util/tc_types.h"

#include <atomic>

enum
{
    IFACE_TCP_PORT = 55905,
    CMND_SYNC_WORD = 0xA5A5,
    CMND_HDR_LEN = 6,
    CMND_MIN_LEN = 5,
    CMND_MAX_LEN = 1200,
};

// Message ids.
enum
{
    VERSION_REQ_MSG = 1,
    VERSION_MSG = 2,
    PSET_REQ_MSG = 3,
    PSET_RENAME_MSG = 4,
    PSET_DELETE_MSG = 5,
    METER_REQ_MSG = 6,
    GLOBALS_MSG = 8,
    PSET_LOCK_MSG = 9,
    DOWNLOAD_MSG = 10,
    DOWNLOAD_STATUS_MSG = 11,
    CONNECT_MSG = 12,
    PING_MSG = 13,
    TCP_METER_REQ_MSG = 16,
    TCP_METER_MSG = 17,
    TCP_METER_ACK_MSG = 18,
    SGMAP_VERSION_MSG = 19,
    PSET_SUM_MSG = 20,
    SETTINGS_MSG = 21,
    PSET_TAKE_MSG = 22,
    PSET_MSG = 23,
    SETTINGS_INFO_MSG = 25,
    REBOOT_ENABLE_MSG = 0x1001,
    REBOOT_MSG = 0x1002,
    MACADDR_MSG = 0x6000,
};

enum
{
    CONNECT_STATUS_ACCEPTED = 2,
    CONNECT_STATUS_REJECTED = 3,
};

enum
{
    DL_STATUS_ACK = 0,
    DL_STATUS_DONE = 1,
    DL_STATUS_TEXT = 2,
    DL_STATUS_ERROR = 3,
    DL_STATUS_TEXT_PROGRESS = 4,
};

enum
{
    VALUE_ITEM_LEN = 8,
    PSET_SUM_REC_LEN = 164,
    SETTINGS_MAX_ITEMS = 148, // SETTINGS_MSG and PSET_MSG chunks
    GLOBALS_MAX_ITEMS = 149,
    DOWNLOAD_BLOCK_LEN = 1024,
    DOWNLOAD_MSG_LEN = 1036,
    VERSION_BLOCK_LEN = 116,
};

namespace tcIddKpGui
{

// Header of every frame; the payload follows at offset 6. Little-endian on the wire.
struct tsGenericMsg
{
    u16 sync;
    u16 length;
    u16 msg_id;
    u8 payload[CMND_MAX_LEN - CMND_HDR_LEN];
};
static_assert(sizeof(tsGenericMsg) == CMND_MAX_LEN, "frame buffer is one whole message");

// One {id, value} item of SETTINGS_MSG, GLOBALS_MSG and PSET_MSG.
struct tsValueItem
{
    u16 id;
    u16 reserved;
    u32 value;
};
static_assert(sizeof(tsValueItem) == VALUE_ITEM_LEN, "value item is 8 bytes");

// Wire form of a preset summary (PSET_SUM_MSG, SETTINGS_INFO_MSG), 164 bytes, packed.
#pragma pack(push, 1)
struct tsPsetSumRec
{
    u8 slot;
    char name[40];
    u8 used;
    u8 lock;
    u8 reserved0;
    u32 crc;
    u32 io_crc;
    u32 secret_crc;
    u32 aux_crc;
    u16 num_params;
    u16 num_io_params;
    u16 num_secret_params;
    u16 aux_count;
    u32 extra_word1;
    u32 extra_word2;
    char extra_text1[40]; // complemented on the wire
    char extra_text2[40]; // complemented on the wire
    u8 reserved1[4];
    u16 sg_flag;
    u8 reserved2[2];
};
#pragma pack(pop)
static_assert(sizeof(tsPsetSumRec) == PSET_SUM_REC_LEN, "summary record is 164 bytes");

// Little-endian field access within a message buffer.
inline u16 get_u16(const u8* p)
{
    return (u16)(p[0] | (p[1] << 8));
}
inline u32 get_u32(const u8* p)
{
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}
inline void put_u16(u8* p, u16 v)
{
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}
inline void put_u32(u8* p, u32 v)
{
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
    p[2] = (u8)(v >> 16);
    p[3] = (u8)(v >> 24);
}

// Reads of a received frame that never go past its length: missing bytes read as 0.
u8 msg_u8(const tsGenericMsg* msg, int off);
u16 msg_u16(const tsGenericMsg* msg, int off);
u32 msg_u32(const tsGenericMsg* msg, int off);
inline const u8* msg_bytes(const tsGenericMsg* msg)
{
    return reinterpret_cast<const u8*>(msg);
}
inline u8* msg_bytes(tsGenericMsg* msg)
{
    return reinterpret_cast<u8*>(msg);
}

// Zero-fills a message of len bytes and writes its id; the sender adds sync and length.
void msg_start(tsGenericMsg* msg, u16 msg_id, int len);
// Writes CMND_SYNC_WORD and len into the first four bytes; false when len is outside 6..1200.
bool msg_seal(tsGenericMsg* msg, int len);

// Requests that the main window builds and hands to tcKpIface::send_msg; each returns the length.
int build_connect_msg(tsGenericMsg* msg, u32 login_crc);
int build_version_req_msg(tsGenericMsg* msg);
int build_meter_req_msg(tsGenericMsg* msg, u16 udp_port, u8 seq);
int build_tcp_meter_req_msg(tsGenericMsg* msg, u8 seq);

// Receive side of the framing: cuts a byte stream into frames and delivers each whole.
class tcCmndRecvState
{
public:
    u32 ctx0;
    u32 ctx1;
    int state;   // 0 hunting, 1 one A5 seen, 2 length low, 3 length high, 4 collecting
    u16 exp_len; // length of the frame being collected
    int fill;    // next byte index in buf
    alignas(4) u8 buf[CMND_MAX_LEN];

    tcCmndRecvState();
    virtual ~tcCmndRecvState();

    void recv_bytes(const u8* data, int len);
    virtual void process_msg(u32 ctx0, u8 chan, tsGenericMsg* msg) = 0;

    // Back to the initial state. Safe from any thread and from inside process_msg: the reset is
    // carried out by the receiving thread before it looks at another byte, and the rest of the
    // block being fed is dropped (it belongs to the connection that was reset).
    void reset();

private:
    std::atomic<bool> m_reset_pending;
    void do_reset();
};

} // namespace tcIddKpGui
