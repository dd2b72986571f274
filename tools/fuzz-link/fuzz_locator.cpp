// Locator datagrams as any host on the network may send them: the client's datagram handling,
// the record decoder, and the receive parser fed a stream in arbitrary pieces.
#include "link/tc_kp_locator_client.h"
#include "link/tc_orvn_locator_client.h"

#include <cstdlib>
#include <map>
#include <vector>

using namespace IddOrvnLocator;

namespace
{

// What a decoded record must survive: copies, and its own encoding read back to the same record.
// Each message then goes on to a device cache, as in the program (never started, so no socket),
// which is left to grow across inputs: it must keep to its bounds.
class tcCheckHandler : public tcOrvnLocatorClientHandler
{
public:
    tcKpLocatorClient cache;
    void check_bounds()
    {
        QVector<tsDevAddrPair> all = cache.get_dev_infos();
        if (all.size() > tcKpLocatorClient::MAX_RECORDS) abort();
        std::map<u32, int> per;
        for (const tsDevAddrPair& p : all)
            if (++per[p.ip] > tcKpLocatorClient::MAX_PER_SENDER) abort();
    }
    void recv_dev_info(u32 ip, const tsDevInfo& info, u32 old_crc) override
    {
        cache.recv_dev_info(ip, info, old_crc);
        check_bounds();
        tsDevInfo copy(info);
        tcGVector<unsigned char> wire;
        copy.encode(wire);
        if (!tlv_well_formed(wire.data, wire.size)) abort();
        tsDevInfo back;
        if (back.decode(wire.data, wire.size) != DECODE_OK) abort();
        if (back.calc_crc() != copy.calc_crc() || back.get_crc() != copy.get_crc()) abort();
        for (int i = 0; i < TEXT_COUNT; i++)
            if (back.get_text(i).len > TEXT_MAX_LEN) abort();
    }
    void recv_dev_del(u32 ip, u32 crc) override { cache.recv_dev_del(ip, crc); }
};

class tcFuzzClient : public tcOrvnLocatorClient
{
public:
    tcFuzzClient() : tcOrvnLocatorClient("fuzz", false) {}
    void feed(const u8* p, int n, u32 from) { process_packet(p, n, from); }
};

// The bare parser, kept across pieces: counts what it hands on and checks the lengths.
class tcStreamParser : public tcRxParser
{
public:
    int msgs = 0;
    void process_msg(const tsMsgHeader* hdr, const u8* data, int payload_len, u32) override
    {
        if (payload_len != hdr->payload_len || payload_len > LOC_MAX_PAYLOAD || !data) abort();
        msgs++;
        tsDevInfo rec;
        rec.decode(data, payload_len);
        find_request_crc(data, payload_len);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static tcCheckHandler* handler = new tcCheckHandler();
    static tcFuzzClient* client = []
    {
        tcFuzzClient* c = new tcFuzzClient();
        c->set_handler(handler);
        return c;
    }();
    if (size < 1) return 0;
    u8 mode = data[0] % 3;
    const u8* p = data + 1;
    int n = (int)size - 1;
    if (mode == 0)
    {
        client->feed(p, n, 0x7F000001u + data[0] / 3); // one datagram, from one of 86 senders
    }
    else if (mode == 1)
    {
        tsDevInfo rec; // a payload alone
        rec.decode(p, n);
        tsDevInfo other;
        other = rec;
        tcGVector<unsigned char> wire;
        other.encode(wire);
    }
    else
    {
        // Pieces, each a length byte (plus one) and its bytes.
        tcStreamParser parser;
        int at = 0;
        while (at < n)
        {
            int k = p[at++] + 1;
            if (k > n - at) k = n - at;
            std::vector<u8> piece(p + at, p + at + k);
            at += k;
            parser.parse(piece.data(), (int)piece.size(), 0x7F000001);
        }
    }
    return 0;
}
