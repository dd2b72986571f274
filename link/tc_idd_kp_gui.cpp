/*
 * Builds outgoing messages and cuts a received byte stream back into frames. A builder calls
 * msg_start, fills its fields and returns the length; msg_seal must then add sync and length
 * before the message is a valid frame. On the receive side the parser's state lives in the object,
 * so a frame may be spread over several recv_bytes calls, and process_msg runs on the thread that
 * feeds the bytes.
 */
#include "link/tc_idd_kp_gui.h"

#include <cstring>

namespace tcIddKpGui
{

u8 msg_u8(const tsGenericMsg* msg, int off)
{
    return off + 1 <= msg->length ? msg_bytes(msg)[off] : 0;
}

// All or nothing: with off 6 a 7-byte frame gives 0, not the one byte it has.
u16 msg_u16(const tsGenericMsg* msg, int off)
{
    return off + 2 <= msg->length ? get_u16(msg_bytes(msg) + off) : 0;
}

u32 msg_u32(const tsGenericMsg* msg, int off)
{
    return off + 4 <= msg->length ? get_u32(msg_bytes(msg) + off) : 0;
}

void msg_start(tsGenericMsg* msg, u16 msg_id, int len)
{
    // At least the header is cleared, so the id written at offset 4 always lies in the zeroed
    // part.
    if (len < CMND_HDR_LEN) len = CMND_HDR_LEN;
    if (len > CMND_MAX_LEN) len = CMND_MAX_LEN;
    memset(msg, 0, (size_t)len);
    put_u16(msg_bytes(msg) + 4, msg_id);
}

bool msg_seal(tsGenericMsg* msg, int len)
{
    if (len < CMND_HDR_LEN || len > CMND_MAX_LEN) return false;
    put_u16(msg_bytes(msg), CMND_SYNC_WORD);
    put_u16(msg_bytes(msg) + 2, (u16)len);
    return true;
}

int build_connect_msg(tsGenericMsg* msg, u32 login_crc)
{
    msg_start(msg, CONNECT_MSG, 12);
    put_u32(msg_bytes(msg) + 8, login_crc);
    return 12;
}

int build_version_req_msg(tsGenericMsg* msg)
{
    msg_start(msg, VERSION_REQ_MSG, 6);
    return 6;
}

int build_meter_req_msg(tsGenericMsg* msg, u16 udp_port, u8 seq)
{
    msg_start(msg, METER_REQ_MSG, 12);
    put_u16(msg_bytes(msg) + 6, udp_port);
    msg_bytes(msg)[8] = seq;
    return 12;
}

int build_tcp_meter_req_msg(tsGenericMsg* msg, u8 seq)
{
    msg_start(msg, TCP_METER_REQ_MSG, 8);
    msg_bytes(msg)[6] = seq;
    return 8;
}

tcCmndRecvState::tcCmndRecvState() : ctx0(0), ctx1(0), state(0), exp_len(0), fill(0), m_reset_pending(false)
{
    memset(buf, 0, sizeof(buf));
}

tcCmndRecvState::~tcCmndRecvState() {}

void tcCmndRecvState::reset()
{
    // Only a flag is set, because the receiving thread may be using state, fill and buf at this
    // moment.
    m_reset_pending.store(true, std::memory_order_release);
}

void tcCmndRecvState::do_reset()
{
    state = 0;
    exp_len = 0;
    fill = 0;
    ctx0 = 0;
    ctx1 = 0;
}

void tcCmndRecvState::recv_bytes(const u8* data, int len)
{
    if (m_reset_pending.exchange(false, std::memory_order_acq_rel)) do_reset();
    if (!data || len < 1) return;
    int i = 0;
    while (i < len)
    {
        if (state == 4)
        {
            // Copy as much of the frame as this block holds in one go.
            int want = exp_len - fill;
            // A 12-byte frame enters with fill 4 and wants 8 more; blocks of 5 and 3 bytes
            // complete it on the second call.
            int n = len - i < want ? len - i : want;
            memcpy(buf + fill, data + i, (size_t)n);
            fill += n;
            i += n;
            if (fill < exp_len) break;
            if (exp_len < CMND_HDR_LEN) buf[5] = 0; // a 5-byte frame has only the id's low byte
            state = 0;
            // The next frame overwrites buf, so a handler must copy whatever it keeps.
            process_msg(ctx0, (u8)ctx1, reinterpret_cast<tsGenericMsg*>(buf));
            if (m_reset_pending.exchange(false, std::memory_order_acq_rel))
            {
                do_reset();
                return;
            }
            continue;
        }
        u8 b = data[i++];
        switch (state)
        {
        case 0:
            if (b == 0xA5) state = 1;
            break;
        case 1:
            state = b == 0xA5 ? 2 : 0;
            break;
        case 2:
            exp_len = b;
            state = 3;
            break;
        default: // 3
            exp_len = (u16)(exp_len | (b << 8));
            // The length counts the header too. The upper bound keeps the copy inside buf; the
            // lower one leaves at least one byte to collect after the first four.
            if (exp_len >= CMND_MIN_LEN && exp_len <= CMND_MAX_LEN)
            {
                put_u16(buf, CMND_SYNC_WORD);
                put_u16(buf + 2, exp_len);
                fill = 4;
                state = 4;
            }
            else
            {
                state = 0;
            }
            break;
        }
    }
}

} // namespace tcIddKpGui
