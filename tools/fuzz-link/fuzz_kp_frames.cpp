// Byte streams from the processor, cut into arbitrary pieces, through the frame assembler into
// the receive handlers, with every store the main window makes in place.
#include "link_world.h"

#include "link/tc_kp_iface.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

typedef std::vector<u8> tBytes;

// Its own assembler, so the connection thread's resets never reach the stream being fed. Keeps
// what it delivered, as the handlers got it, for the comparison with the byte-wise model.
class tcFuzzAssembler : public tcIddKpGui::tcCmndRecvState
{
public:
    std::vector<tBytes> frames;
    explicit tcFuzzAssembler(tcKpIface* iface) : m_iface(iface) {}
    void process_msg(u32 ctx0, u8 chan, tcIddKpGui::tsGenericMsg* msg) override
    {
        u16 len = msg->length;
        if (len < CMND_MIN_LEN || len > CMND_MAX_LEN) abort(); // the assembler let a bad length out
        const u8* b = tcIddKpGui::msg_bytes(msg);
        frames.push_back(tBytes(b, b + len));
        m_iface->process_msg(ctx0, chan, msg);
    }

private:
    tcKpIface* m_iface;
};

// The framing rules one byte at a time, written apart from the assembler.
class tcModel
{
public:
    std::vector<tBytes> frames;
    void reset()
    {
        m_state = 0;
        m_cur.clear();
    }
    void feed(const u8* p, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            step(p[i]);
    }

private:
    int m_state = 0;
    size_t m_len = 0;
    tBytes m_cur;
    void step(u8 b)
    {
        switch (m_state)
        {
        case 0:
            m_state = b == 0xA5 ? 1 : 0;
            return;
        case 1:
            m_state = b == 0xA5 ? 2 : 0;
            return;
        case 2:
            m_len = b;
            m_state = 3;
            return;
        case 3:
            m_len |= size_t(b) << 8;
            if (m_len < 5 || m_len > 1200)
            {
                m_state = 0;
                return;
            }
            m_cur = {0xA5, 0xA5, u8(m_len), u8(m_len >> 8)};
            m_state = 4;
            return;
        default:
            m_cur.push_back(b);
            if (m_cur.size() == m_len)
            {
                frames.push_back(m_cur);
                m_state = 0;
            }
        }
    }
};

tcKpIface* iface()
{
    // Nothing listens there: the connection never comes up and only this thread feeds it.
    static tcKpIface* i = new tcKpIface("127.0.41.21", 55905, nullptr);
    return i;
}

// Traces of every frame would cost more than the frames themselves.
void quiet_qt(QtMsgType, const QMessageLogContext&, const QString&) {}
void quiet_log(int, tsDbgChannel*, const char*, va_list) {}
void quiet_print(const char*, va_list) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static linktest::LinkWorld* world = []
    {
        qInstallMessageHandler(&quiet_qt);
        dbg_set_log_hook(&quiet_log);
        dbg_set_print_hook(&quiet_print);
        return new linktest::LinkWorld(46001);
    }();
    (void)world;
    // Front to back: three set-up bytes, then pieces, each a control byte and its bytes.
    size_t pos = 0;
    auto next = [&]() -> u8 { return pos < size ? data[pos++] : 0; };
    g_meter_iface->seq = next();
    g_preset_grabber->slot = next();
    g_preset_pusher->slot = next();
    tcFuzzAssembler rx(iface());
    tcModel model;
    while (pos < size)
    {
        // Piece size, and now and then a reset between pieces as a dropped connection makes.
        u8 ctl = next();
        if (ctl == 0xFF)
        {
            rx.reset();
            model.reset();
        }
        size_t n = (ctl & 0x7F) + 1;
        if (ctl & 0x80) n *= 16;
        if (n > size - pos) n = size - pos;
        // A copy of its own, so a read past the piece is a read past an allocation.
        std::vector<u8> piece(data + pos, data + pos + n);
        pos += n;
        rx.recv_bytes(piece.data(), (int)piece.size());
        model.feed(piece.data(), piece.size());
    }
    if (rx.frames != model.frames) abort();
    // Read back what the main window shows of the stores the handlers wrote.
    for (int slot = 0; slot < PSET_TABLE_SLOTS; slot++)
    {
        tsPresetSummary s;
        if (pset_table_get(g_preset_table, (u16)slot, &s) == 0 && s.get_name().len > PSET_NAME_LEN) abort();
    }
    for (u16 slot = 0; slot < g_live_settings->get_count(); slot++)
    {
        tsPresetSummary s;
        if (g_live_settings->get_summary(slot, &s) == 0 && s.get_name().len > PSET_NAME_LEN) abort();
    }
    tsMeterMsg m;
    g_meter_iface->get_block(&m);
    return 0;
}
