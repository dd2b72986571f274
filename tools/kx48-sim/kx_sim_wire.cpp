// Byte-level helpers of the simulated processor: CRC-32, little-endian fields,
// frames, summary records, meter blocks, fault names.
#include "kx_sim.h"

#include <arpa/inet.h>

#include <cstring>

namespace kxsim
{

namespace
{

// Lookup table for the bit-reflected CRC-32 with polynomial 0xEDB88320. Entry i is what eight
// single-bit steps make of the byte i, so crc32 can handle a byte per lookup. For i = 0x80, seven
// plain shifts leave 1 and the eighth step gives 0xEDB88320.
struct CrcTable
{
    uint32_t t[256];
    CrcTable()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            t[i] = c;
        }
    }
};

const CrcTable& crc_table()
{
    static const CrcTable table;
    return table;
}

// Fills exactly n bytes, padding short text with NULs. With complement set the padding is inverted
// too and is stored as 0xFF. The buffer is not grown, so it must already hold off + n bytes.
void put_text(std::vector<uint8_t>& b, size_t off, const std::string& s, size_t n, bool complement)
{
    for (size_t i = 0; i < n; ++i)
    {
        uint8_t c = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
        if (i < s.size() && s[i] == '\0') c = 0;
        b[off + i] = complement ? static_cast<uint8_t>(~c) : c;
    }
}

// Text up to its first NUL, at most n bytes.
std::string get_text(const uint8_t* p, size_t n, bool complement)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
    {
        // The inversion is undone before the test for NUL, so in a complemented field a stored
        // 0xFF ends the text.
        uint8_t c = complement ? static_cast<uint8_t>(~p[i]) : p[i];
        if (c == 0) break;
        s.push_back(static_cast<char>(c));
    }
    return s;
}

std::string cut_at_nul(const std::string& s, size_t n)
{
    std::string r = s.substr(0, s.find('\0'));
    if (r.size() > n) r.resize(n);
    return r;
}

} // namespace

// The register starts as all ones and is inverted at the end, as in the common zlib CRC-32:
// "123456789" gives 0xCBF43926 and empty input gives 0.
uint32_t crc32(const void* data, size_t len)
{
    const CrcTable& tab = crc_table();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < len; ++i)
        c = tab.t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t crc32(const std::string& text)
{
    return crc32(text.data(), text.size());
}

// Copies the bits with memcpy because reading a float through an integer pointer is undefined
// behaviour. 1.0f becomes 0x3F800000.
uint32_t float_bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float bits_float(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Reads past the end give 0 instead of failing. get_u16 and get_u32 are built on this, so a field
// cut off by a short frame decodes with its absent bytes as zero.
uint8_t get_u8(const std::vector<uint8_t>& b, size_t off)
{
    return off < b.size() ? b[off] : 0;
}

uint16_t get_u16(const std::vector<uint8_t>& b, size_t off)
{
    return static_cast<uint16_t>(get_u8(b, off) | (get_u8(b, off + 1) << 8));
}

uint32_t get_u32(const std::vector<uint8_t>& b, size_t off)
{
    return static_cast<uint32_t>(get_u16(b, off)) | (static_cast<uint32_t>(get_u16(b, off + 2)) << 16);
}

// Grows the buffer with zero bytes when the field does not fit, but never shrinks it, so fields
// can be written in any order.
void put_u16(std::vector<uint8_t>& b, size_t off, uint16_t v)
{
    if (b.size() < off + 2) b.resize(off + 2);
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(std::vector<uint8_t>& b, size_t off, uint32_t v)
{
    put_u16(b, off, static_cast<uint16_t>(v));
    put_u16(b, off + 2, static_cast<uint16_t>(v >> 16));
}

// The length field counts the 6 header bytes as well: an 8-byte payload gives 14, stored as 0E 00.
// That field is 16 bits wide, so the payload must not exceed 65529 bytes.
std::vector<uint8_t> build_frame(uint16_t id, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> f(6 + payload.size());
    f[0] = 0xA5;
    f[1] = 0xA5;
    put_u16(f, 2, static_cast<uint16_t>(f.size()));
    put_u16(f, 4, id);
    if (!payload.empty()) std::memcpy(f.data() + 6, payload.data(), payload.size());
    return f;
}

std::vector<uint8_t> Frame::payload() const
{
    if (bytes.size() <= 6) return {};
    return std::vector<uint8_t>(bytes.begin() + 6, bytes.end());
}

// Each item takes 8 bytes, with the id at offset 0 and the value at offset 4; bytes 2 and 3 are
// ignored. The argument first is counted from the start of the frame, header included. With first
// 8 in a 20-byte frame, one item fits and the second, which would end at 24, is dropped.
std::vector<std::pair<uint16_t, uint32_t>> Frame::items(size_t first, size_t count) const
{
    std::vector<std::pair<uint16_t, uint32_t>> r;
    for (size_t i = 0; i < count; ++i)
    {
        size_t off = first + 8 * i;
        if (off + 8 > bytes.size()) break; // only items wholly inside the frame
        r.emplace_back(get_u16(bytes, off), get_u32(bytes, off + 4));
    }
    return r;
}

// Texts are compared as encode_summary would store them, cut at the first NUL and at 40 bytes, so
// a summary with an overlong name still equals its decoded record.
bool Summary::operator==(const Summary& o) const
{
    return cut_at_nul(name, 40) == cut_at_nul(o.name, 40) && used == o.used && lock == o.lock &&
           crc == o.crc && io_crc == o.io_crc && secret_crc == o.secret_crc && aux_crc == o.aux_crc &&
           num_params == o.num_params && num_io_params == o.num_io_params &&
           num_secret_params == o.num_secret_params && aux_count == o.aux_count &&
           extra_word1 == o.extra_word1 && extra_word2 == o.extra_word2 &&
           cut_at_nul(extra_text1, 40) == cut_at_nul(o.extra_text1, 40) &&
           cut_at_nul(extra_text2, 40) == cut_at_nul(o.extra_text2, 40) && sg_flag == o.sg_flag;
}

// The record starts zeroed, so bytes no field covers, such as 43 and 156 to 159, stay 0. The two
// extra texts are stored complemented, the name is not; decode_summary must mirror both this and
// the offsets.
std::vector<uint8_t> encode_summary(const Summary& s, uint8_t slot)
{
    std::vector<uint8_t> r(kSummaryRecordSize, 0);
    r[0] = slot;
    put_text(r, 1, cut_at_nul(s.name, 40), 40, false);
    r[41] = s.used;
    r[42] = s.lock;
    put_u32(r, 44, s.crc);
    put_u32(r, 48, s.io_crc);
    put_u32(r, 52, s.secret_crc);
    put_u32(r, 56, s.aux_crc);
    put_u16(r, 60, s.num_params);
    put_u16(r, 62, s.num_io_params);
    put_u16(r, 64, s.num_secret_params);
    put_u16(r, 66, s.aux_count);
    put_u32(r, 68, s.extra_word1);
    put_u32(r, 72, s.extra_word2);
    put_text(r, 76, cut_at_nul(s.extra_text1, 40), 40, true);
    put_text(r, 116, cut_at_nul(s.extra_text2, 40), 40, true);
    put_u16(r, 160, s.sg_flag);
    return r;
}

// There is no length argument: p must point at kSummaryRecordSize readable bytes. slot_out may be
// null when the slot number is not wanted.
Summary decode_summary(const uint8_t* p, uint8_t* slot_out)
{
    std::vector<uint8_t> b(p, p + kSummaryRecordSize);
    Summary s;
    if (slot_out) *slot_out = b[0];
    s.name = get_text(p + 1, 40, false);
    s.used = b[41];
    s.lock = b[42];
    s.crc = get_u32(b, 44);
    s.io_crc = get_u32(b, 48);
    s.secret_crc = get_u32(b, 52);
    s.aux_crc = get_u32(b, 56);
    s.num_params = get_u16(b, 60);
    s.num_io_params = get_u16(b, 62);
    s.num_secret_params = get_u16(b, 64);
    s.aux_count = get_u16(b, 66);
    s.extra_word1 = get_u32(b, 68);
    s.extra_word2 = get_u32(b, 72);
    s.extra_text1 = get_text(p + 76, 40, true);
    s.extra_text2 = get_text(p + 116, 40, true);
    s.sg_flag = get_u16(b, 160);
    return s;
}

std::vector<uint8_t> make_meter_block(uint8_t seq, const std::vector<uint8_t>& data)
{
    static const char magic[] = "LQ52___METERMSG_";
    std::vector<uint8_t> b(kMeterBlockSize, 0);
    // Copies the 16 visible characters and leaves out the literal's terminating NUL, since byte 16
    // belongs to the next field.
    std::memcpy(b.data(), magic, 16);
    b[16] = 1;
    b[17] = seq;
    // Data starts at byte 18. Surplus data is dropped, and a short block keeps its zero fill.
    for (size_t i = 0; i < data.size() && 18 + i < b.size(); ++i)
        b[18 + i] = data[i];
    return b;
}

namespace
{
struct FaultName
{
    Fault f;
    const char* name;
};
const FaultName k_fault_names[] = {
    {Fault::None, "none"},
    {Fault::CloseMidFrame, "close-mid-frame"},
    {Fault::HalfFrames, "half-frames"},
    {Fault::ByteAtATime, "byte-at-a-time"},
    {Fault::Garbage, "garbage"},
    {Fault::OversizedLength, "oversized-length"},
    {Fault::UnknownIds, "unknown-ids"},
    {Fault::StopReading, "stop-reading"},
};
} // namespace

const char* fault_name(Fault f)
{
    for (const FaultName& n : k_fault_names)
        if (n.f == f) return n.name;
    return "?";
}

// On an unknown name *out is left untouched. Matching is exact, including case.
bool fault_from_name(const std::string& name, Fault* out)
{
    for (const FaultName& n : k_fault_names)
    {
        if (name == n.name)
        {
            *out = n.f;
            return true;
        }
    }
    return false;
}

uint32_t parse_ipv4(const std::string& dotted)
{
    in_addr a{};
    if (inet_pton(AF_INET, dotted.c_str(), &a) != 1) return 0;
    return ntohl(a.s_addr);
}

std::string format_ipv4(uint32_t host_order)
{
    in_addr a{};
    a.s_addr = htonl(host_order);
    char buf[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

} // namespace kxsim
