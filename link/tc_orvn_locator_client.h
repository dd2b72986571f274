// The program's device-locator endpoint: broadcasts queries and set requests, and turns received
// announcements and withdrawals into handler calls.
#pragma once

#include "cmn/os/tc_udp.h"
#include "link/idd_orvn_locator.h"
#include "link/tc_orvn_locator_client_handler.h"

#include <atomic>

class tcOrvnLocatorClient : public tcUdp, public IddOrvnLocator::tcRxParser
{
public:
    tcOrvnLocatorClient(const char* name, bool debug);
    ~tcOrvnLocatorClient() override;

    void set_handler(tcOrvnLocatorClientHandler* h) { m_handler = h; }

    bool send_query(const IddOrvnLocator::tsDevInfo* filter);
    bool send_set_dev_info(u32 ip, u32 crc, const IddOrvnLocator::tsDevInfo& fields);
    int send(u32 ip, const IddOrvnLocator::tsMsgHeader* header, const tcGVector<unsigned char>& payload);

    // Received messages dropped as malformed: undecodable payloads and messages cut off by the
    // end of their datagram. Header and stray-byte rejections are in the parser's errors.
    int dropped() const { return m_dropped.load(); }
    int parse_errors() const { return m_errors.load(); }

    // The payload of a set request: tag 25 with crc, then the fields' items.
    static void build_set_payload(tcGVector<unsigned char>& out, u32 crc,
                                  const IddOrvnLocator::tsDevInfo& fields);

protected:
    void process_packet(const u8* buf, int len, u32 from_ip) override;
    void process_msg(const IddOrvnLocator::tsMsgHeader* hdr, const u8* data, int payload_len,
                     u32 from_ip) override;

private:
    tcOrvnLocatorClientHandler* m_handler;
    std::atomic<int> m_dropped;
    std::atomic<int> m_errors; // mirror of the parser's count, readable from other threads
};
