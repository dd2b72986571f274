#include "link/tc_orvn_locator_client.h"

#include <cstring>

using namespace IddOrvnLocator;

namespace
{
const u32 kBroadcast = 0xFFFFFFFFu;
}

tcOrvnLocatorClient::tcOrvnLocatorClient(const char* name, bool debug)
    : tcUdp(name, debug), m_handler(nullptr), m_dropped(0), m_errors(0)
{
    reset();
    errors = 0;
    header.init();
}

tcOrvnLocatorClient::~tcOrvnLocatorClient()
{
    // The receive thread uses the parser's buffer; it must end before that goes.
    close();
}

int tcOrvnLocatorClient::send(u32 ip, const tsMsgHeader* hdr, const tcGVector<unsigned char>& payload)
{
    tcGVector<unsigned char> dgram;
    dgram.resize(LOC_HEADER_LEN + payload.size);
    memcpy(dgram.data, hdr, LOC_HEADER_LEN);
    if (payload.size > 0) memcpy(dgram.data + LOC_HEADER_LEN, payload.data, payload.size);
    return send_packet(ip, dgram);
}

bool tcOrvnLocatorClient::send_query(const tsDevInfo* filter)
{
    tsDevInfo rec;
    if (filter) rec = *filter;
    tcGVector<unsigned char> payload;
    rec.encode(payload);
    tsMsgHeader h;
    h.build(LOC_MSG_QUERY, u16(payload.size), 0);
    h.to_wire();
    return send(kBroadcast, &h, payload) != -1;
}

void tcOrvnLocatorClient::build_set_payload(tcGVector<unsigned char>& out, u32 crc, const tsDevInfo& fields)
{
    tsDevInfo rec(fields);
    tcGVector<unsigned char> items;
    rec.encode(items);
    out.size = 0;
    put_tlv_u32(out, TAG_REQUEST_CRC, crc);
    int at = out.size;
    if (items.size > 0)
    {
        out.resize(at + items.size);
        memcpy(out.data + at, items.data, items.size);
    }
}

bool tcOrvnLocatorClient::send_set_dev_info(u32 /*ip*/, u32 crc, const tsDevInfo& fields)
{
    // Every device hears the request; it names its target only by the record CRC.
    tcGVector<unsigned char> payload;
    build_set_payload(payload, crc, fields);
    tsMsgHeader h;
    h.build(LOC_MSG_SET_INFO, u16(payload.size), 0);
    h.to_wire();
    return send(kBroadcast, &h, payload) != -1;
}

void tcOrvnLocatorClient::process_packet(const u8* buf, int len, u32 from_ip)
{
    reset();
    parse(buf, len, from_ip);
    // A message cut off by the end of the datagram never arrives whole: count it.
    if (state != 0) m_dropped++;
    reset();
    m_errors = errors;
}

void tcOrvnLocatorClient::process_msg(const tsMsgHeader* hdr, const u8* data, int payload_len, u32 from_ip)
{
    switch (hdr->type)
    {
    case LOC_MSG_DEV_INFO:
    {
        tsDevInfo rec;
        if (rec.decode(data, payload_len) != DECODE_OK)
        {
            m_dropped++;
            return;
        }
        if (m_handler) m_handler->recv_dev_info(from_ip, rec, rec.request_crc);
        break;
    }
    case LOC_MSG_DEV_DEL:
    {
        if (!tlv_well_formed(data, payload_len))
        {
            m_dropped++;
            return;
        }
        u32 crc = find_request_crc(data, payload_len);
        if (m_handler) m_handler->recv_dev_del(from_ip, crc);
        break;
    }
    default:
        break; // queries and set requests (also our own, coming back) are not ours to answer
    }
}
