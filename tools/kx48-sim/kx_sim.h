// Simulated KX48 processor for loopback tests and manual runs.
//
// The frame and locator code here is deliberately separate from the program's
// link/ and params/ code so that a bug there is not mirrored here.
//
// TCP side: listens on one 127.0.0.x address (default port 55905), checks the
// login CRC, sends the start-up burst, answers the program's requests and can
// misbehave on purpose (fault modes).
//
// Locator side (LocatorDevice): one simulated device per 127.0.0.x address.
//   Sockets, all with SO_REUSEADDR so they share the port with the program's
//   locator socket (which binds INADDR_ANY:55555, also with SO_REUSEADDR):
//     - own address:port          unicast queries/set requests; also the socket
//                                 every answer leaves from, so the sender
//                                 address the program sees is the device's own
//     - 255.255.255.255:port      limited broadcasts (the program's queries and
//                                 set requests; a socket bound to 127.0.0.x
//                                 alone would not hear them)
//     - 127.255.255.255:port      loopback subnet broadcasts (optional; skipped
//                                 when the bind fails)
//   Answers (DEV_INFO, DEV_DEL) go by default to 255.255.255.255:port from the
//   device's own address. Linux routes a limited broadcast by the source
//   address, so it stays on lo and reaches every socket bound to
//   INADDR_ANY:port or 255.255.255.255:port: the program's receive socket
//   hears every device, whatever socket the program sends its queries from.
//   A unicast answer to 127.0.0.1:port would reach only one of the sockets
//   bound to that port, so it is offered (ReplyMode::ToSender/Fixed) but is
//   not the default.
//   Give devices 127.0.0.2 and up: 127.0.0.1:port is the program's own send
//   socket when nic_addr is 127.0.0.1.
//   The program must send its queries out of 127.0.0.1 (nic_addr 127.0.0.1):
//   a broadcast from an unbound socket would leave by the default route.
//
// Every wait here is bounded; stop() joins every thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kxsim
{

// ---------------------------------------------------------------- constants

constexpr uint16_t kDefaultPort = 55905;
constexpr uint16_t kLocatorPort = 55555;
constexpr int kMaxFrame = 1200; // largest frame either side sends
constexpr int kMeterBlockSize = 616;
constexpr int kPresetSlots = 80;
constexpr int kLiveSlots = 8;
constexpr int kItemsPerSettingsMsg = 148;
constexpr int kItemsPerGlobalsMsg = 149;
constexpr int kItemsPerPsetMsg = 148;
constexpr int kSummaryRecordSize = 164;
constexpr int kSummariesPerMsg = 7;

// Message ids (named with a k prefix so they never meet the program's names).
constexpr uint16_t kMsgVersionReq = 1;
constexpr uint16_t kMsgVersion = 2;
constexpr uint16_t kMsgPsetReq = 3;
constexpr uint16_t kMsgPsetRename = 4;
constexpr uint16_t kMsgPsetDelete = 5;
constexpr uint16_t kMsgMeterReq = 6;
constexpr uint16_t kMsgGlobals = 8;
constexpr uint16_t kMsgPsetLock = 9;
constexpr uint16_t kMsgDownload = 10;
constexpr uint16_t kMsgDownloadStatus = 11;
constexpr uint16_t kMsgConnect = 12;
constexpr uint16_t kMsgPing = 13;
constexpr uint16_t kMsgTcpMeterReq = 16;
constexpr uint16_t kMsgTcpMeter = 17;
constexpr uint16_t kMsgTcpMeterAck = 18;
constexpr uint16_t kMsgSgmapVersion = 19;
constexpr uint16_t kMsgPsetSum = 20;
constexpr uint16_t kMsgSettings = 21;
constexpr uint16_t kMsgPsetTake = 22;
constexpr uint16_t kMsgPset = 23;
constexpr uint16_t kMsgSettingsInfo = 25;
constexpr uint16_t kMsgRebootEnable = 0x1001;
constexpr uint16_t kMsgReboot = 0x1002;
constexpr uint16_t kMsgMacaddr = 0x6000;

constexpr uint16_t kLoginAccepted = 2;
constexpr uint16_t kLoginRejected = 3;

constexpr uint16_t kDlAck = 0;
constexpr uint16_t kDlDone = 1;
constexpr uint16_t kDlText = 2;
constexpr uint16_t kDlError = 3;
constexpr uint16_t kDlTextProgress = 4;

// ---------------------------------------------------------------- helpers

// CRC-32: reflected polynomial 0x04C11DB7, initial 0xFFFFFFFF, final complement.
uint32_t crc32(const void* data, size_t len);
uint32_t crc32(const std::string& text);

uint32_t float_bits(float f);
float bits_float(uint32_t bits);

// Polls pred every 2 ms until it holds or the time is up; for conditions the
// simulator has no wait of its own for (e.g. the program's side).
bool wait_until(const std::function<bool()>& pred, int timeout_ms);

// Little-endian accessors that read 0 past the end.
uint8_t get_u8(const std::vector<uint8_t>& b, size_t off);
uint16_t get_u16(const std::vector<uint8_t>& b, size_t off);
uint32_t get_u32(const std::vector<uint8_t>& b, size_t off);
void put_u16(std::vector<uint8_t>& b, size_t off, uint16_t v); // grows b
void put_u32(std::vector<uint8_t>& b, size_t off, uint32_t v); // grows b

// A whole frame: A5 A5, length (6 + payload), id, payload. No length check:
// tests may build oversized frames on purpose.
std::vector<uint8_t> build_frame(uint16_t id, const std::vector<uint8_t>& payload);

// One parameter of the processor's own tables (settings: 202, globals: 19).
struct ParamDef
{
    uint16_t id;
    uint8_t type;          // 1 float, 2 int, 3 bool
    bool follow_io;        // settings only
    uint32_t default_wire; // wire value: float bits, int, or 0/1
};
const std::vector<ParamDef>& setting_defs();
const std::vector<ParamDef>& global_defs();
const ParamDef* find_setting_def(uint16_t id);
const ParamDef* find_global_def(uint16_t id);

// Preset summary as carried on the wire (164-byte record).
struct Summary
{
    std::string name; // at most 40 bytes are sent
    uint8_t used = 0;
    uint8_t lock = 0;
    uint32_t crc = 0, io_crc = 0, secret_crc = 0, aux_crc = 0;
    uint16_t num_params = 0, num_io_params = 0, num_secret_params = 0, aux_count = 0;
    uint32_t extra_word1 = 0, extra_word2 = 0;
    std::string extra_text1, extra_text2; // plain; complemented on the wire
    uint16_t sg_flag = 0xFFFF;
    bool operator==(const Summary& o) const;
};
std::vector<uint8_t> encode_summary(const Summary& s, uint8_t slot); // 164 bytes
// Reads a record at p (164 bytes must be there); slot_out may be null.
Summary decode_summary(const uint8_t* p, uint8_t* slot_out);

struct Version
{
    uint16_t major = 1, minor = 0, build = 0;
    std::string text1 = "KX48 SIM", text2, text3; // 32 bytes each on the wire
    uint32_t boot_word = 0;
    uint8_t boot_major = 0, boot_minor = 0;
    uint16_t boot_item = 0;
};

// A meter block: magic "LQ52___METERMSG_", kind 1, seq, then data (598 bytes,
// zero-padded or cut).
std::vector<uint8_t> make_meter_block(uint8_t seq, const std::vector<uint8_t>& data);

// ---------------------------------------------------------------- faults

enum class Fault
{
    None,
    CloseMidFrame,   // write half of the frame, then close the connection
    HalfFrames,      // write each frame in two parts with a pause between
    ByteAtATime,     // one write per byte
    Garbage,         // bytes without 0xA5 before each frame
    OversizedLength, // A5 A5 with length 1201 before each frame
    UnknownIds,      // a frame with an id the program does not know before each frame
    StopReading,     // stop reading the connection (a stalled peer)
};
const char* fault_name(Fault f);
bool fault_from_name(const std::string& name, Fault* out); // "none", "close-mid-frame", ...

// ---------------------------------------------------------------- observation

struct Frame
{
    size_t index = 0;   // position in the receive log (never reused)
    int connection = 0; // 1 for the first accepted connection, 2 ...
    uint16_t id = 0;
    std::vector<uint8_t> bytes; // the whole frame, header included
    uint16_t length() const { return get_u16(bytes, 2); }
    uint8_t u8(size_t off) const { return get_u8(bytes, off); }
    uint16_t u16(size_t off) const { return get_u16(bytes, off); }
    uint32_t u32(size_t off) const { return get_u32(bytes, off); }
    std::vector<uint8_t> payload() const;
    // {id, value} items of a SETTINGS/GLOBALS/PSET frame (items from 'first').
    std::vector<std::pair<uint16_t, uint32_t>> items(size_t first, size_t count) const;
};

struct MeterRequest
{
    bool tcp = false;
    uint16_t port = 0; // UDP port (METER_REQ_MSG)
    uint8_t seq = 0;
    int count = 0; // requests seen so far
};

struct DownloadBlock
{
    uint16_t block = 0, blocks = 0, len = 0;
    std::vector<uint8_t> data; // len bytes
};

enum class DownloadMode
{
    Normal, // ack every block, then "Flashing" text and DONE after the last
    Silent, // never answer
    FailAt, // answer block 'download_fail_block' with ERROR and the text
    NoDone, // ack every block but never report DONE
};

// ---------------------------------------------------------------- locator

enum class ReplyMode
{
    Broadcast, // 255.255.255.255:port (default)
    ToSender,  // unicast to the address and port the request came from
    Fixed,     // unicast to reply_host:reply_port
};

struct DevRecord
{
    struct Addr
    {
        uint32_t addr = 0;
        bool valid = false;
        bool flag = false;
    };
    struct Text
    {
        std::string text;
        bool valid = false;
        bool flag = false;
    };
    struct Detail
    {
        std::string name, value;
        bool flag = false;
    };

    uint8_t mac[6] = {0, 0, 0, 0, 0, 0};
    bool mac_valid = false;
    Addr addr[3];        // 0 IP, 1 netmask, 2 gateway (host order)
    Text text[9];        // 0 Host Data, 1 Name, 2 Location, 3 Category, 4 Vendor,
                         // 5 Product, 6 Component, 7 SW Version, 8 HW Version
    bool option = false; // tag 21
    std::vector<Detail> details;
    uint8_t reboot = 0;
    bool reboot_valid = false;

    void set_text(int index, const std::string& t); // cut to 31 characters, valid
    void set_addr(int index, uint32_t a);           // valid
    void set_mac(const uint8_t m[6]);               // valid
    uint32_t crc() const;                           // computed from the fields
    // TLVs in the order devices write them; tag 15 = crc() last.
    std::vector<uint8_t> encode() const;
};

// Locator message: 12-byte header (DE ED, checksum, 12, 0, type, length) + payload.
std::vector<uint8_t> build_locator_msg(uint16_t type, const std::vector<uint8_t>& payload);
// Parses a TLV payload into a record (texts, addresses, MAC, reboot, details,
// flags). Returns false when a TLV runs past the end. request_crc: tag 25 or 0.
bool decode_dev_record(const uint8_t* p, size_t len, DevRecord* out, uint32_t* request_crc,
                       uint32_t* tag15_crc);

constexpr uint16_t kLocQuery = 1;
constexpr uint16_t kLocDevInfo = 2;
constexpr uint16_t kLocDevDel = 3;
constexpr uint16_t kLocSetInfo = 4;

uint32_t parse_ipv4(const std::string& dotted); // host order; 0 when malformed
std::string format_ipv4(uint32_t host_order);

struct LocatorConfig
{
    std::string address = "127.0.0.2"; // the device's own loopback address
    uint16_t port = kLocatorPort;
    ReplyMode reply = ReplyMode::Broadcast;
    std::string reply_host = "127.0.0.1"; // ReplyMode::Fixed
    uint16_t reply_port = 0;              // 0: same as port
    bool answer_queries = true;
    bool announce_on_start = false;
    bool follow_address_change = true; // a set IP inside 127/8 moves the device there
};

class LocatorDevice
{
public:
    LocatorDevice(const LocatorConfig& cfg, const DevRecord& rec);
    ~LocatorDevice();
    LocatorDevice(const LocatorDevice&) = delete;
    LocatorDevice& operator=(const LocatorDevice&) = delete;

    bool start(); // binds and starts the receive thread; false when the own socket cannot bind
    void stop();  // bounded, joins
    bool running() const;
    std::string address() const; // current own address (changes after a followed readdress)

    DevRecord record() const;
    uint32_t crc() const;
    // Replaces the record; with announce set sends DEV_INFO carrying the old CRC in tag 25.
    void set_record(const DevRecord& rec, bool announce);
    bool announce(); // DEV_INFO without tag 25; also makes the device present again
    bool withdraw(); // DEV_DEL with the current CRC; then queries are ignored until announce()
    bool present() const;
    // Any bytes as one datagram from the device's own address to the reply target.
    bool send_raw_datagram(const std::vector<uint8_t>& bytes);

    int queries() const;              // queries received (also when not answered)
    int set_requests() const;         // set requests received
    int set_requests_applied() const; // addressed to our CRC and applied
    int reboot_requests() const;      // applied set requests with reboot 1
    int malformed() const;            // datagrams or messages dropped
    bool wait_for_queries(int n, int timeout_ms) const;
    bool wait_for_set_requests(int n, int timeout_ms) const;
    bool wait_for_applied(int n, int timeout_ms) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---------------------------------------------------------------- simulator

struct Config
{
    std::string address = "127.0.0.1";
    uint16_t port = kDefaultPort;        // 0: any free port (see port())
    std::optional<std::string> password; // none: no login password (any CRC accepted)
    Fault fault = Fault::None;
    int fault_frames = -1;          // frames the fault applies to; -1 always
    int recv_buffer_bytes = 0;      // SO_RCVBUF for accepted sockets; 0 default
    int meter_interval_ms = 100;    // streaming pace; 0: only explicit sends
    bool send_burst = true;         // start-up burst after an accepted login
    bool echo_table_changes = true; // rename/lock/delete are sent back as confirmation
    int demo_presets = 0;           // slots 0..n-1 hold named presets with default values
    int write_timeout_ms = 5000;    // a write that cannot finish drops the connection
    int byte_gap_us = 50;           // ByteAtATime pause between bytes
    int half_frame_gap_ms = 10;     // HalfFrames pause between halves
    std::string meter_host = "127.0.0.1";
    bool verbose = false; // trace lines on stderr
};

class Simulator
{
public:
    explicit Simulator(const Config& cfg = Config());
    ~Simulator(); // stop()
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool start(); // false when the listening socket cannot be bound
    void stop();  // closes everything, joins the threads (bounded)
    bool running() const;
    uint16_t port() const;
    std::string address() const;

    // --- login
    void set_password(const std::optional<std::string>& pw); // also sets global 7
    void set_login_crc(const std::optional<uint32_t>& crc);  // none: no password
    std::optional<uint32_t> login_crc() const;
    bool logged_in() const;
    int login_attempts() const;
    uint32_t last_login_crc() const;
    bool wait_for_login(int timeout_ms) const;

    // --- faults and connection control
    void set_fault(Fault f, int frames = -1);
    Fault fault() const;
    void set_send_burst(bool on);         // as Config::send_burst, for the next login
    void set_echo_table_changes(bool on); // as Config::echo_table_changes
    void drop_connection();               // shutdown + close the current connection
    int accept_count() const;             // connections accepted so far
    int connection_count() const;         // connections open now (0 or 1)
    bool wait_for_accepts(int n, int timeout_ms) const;
    bool wait_for_disconnect(int timeout_ms) const;

    // --- what the program sent (every frame, also before the login)
    size_t frame_count() const; // index the next received frame will get
    std::vector<Frame> frames() const;
    std::vector<Frame> frames(uint16_t id, size_t from = 0) const;
    std::optional<Frame> wait_for_frame(uint16_t id, int timeout_ms, size_t from = 0) const;
    bool wait_for_frame_count(uint16_t id, size_t n, int timeout_ms, size_t from = 0) const;
    void clear_frames(); // indices keep counting
    uint64_t bytes_received() const;

    // --- injection (false when no connection or the write failed)
    bool send_frame(uint16_t id, const std::vector<uint8_t>& payload); // fault shaping applies
    bool send_raw(const std::vector<uint8_t>& bytes);                  // as is

    // --- processor messages on demand
    bool send_connect_status(uint16_t status);
    bool send_version();
    bool send_macaddr();
    bool send_reboot_enable();
    bool send_preset_summaries(); // every used slot, 7 records per frame
    bool send_preset_summary(const std::vector<int>& slots);
    bool send_globals();                    // every global, chunked
    bool send_live_settings(int live_slot); // every value of the slot, chunked
    bool send_settings_items(int live_slot, const std::vector<std::pair<uint16_t, uint32_t>>& items);
    bool send_settings_info(int live_slot);
    bool send_preset(int slot); // PSET_MSG chunks
    bool send_sgmap_version(uint16_t flag);
    bool send_download_status(uint16_t block, uint16_t blocks, uint16_t code, const std::string& text);
    bool send_pset_rename(int slot, const std::string& name);
    bool send_pset_delete(uint16_t first, uint16_t count);
    bool send_pset_lock(int slot, uint8_t lock);
    bool send_startup_burst();

    // --- simulated state (wire values: float bits, int, 0/1)
    void set_setting(uint16_t id, uint32_t wire, int live_slot = 0);
    void set_setting_float(uint16_t id, float v, int live_slot = 0);
    std::optional<uint32_t> setting(uint16_t id, int live_slot = 0) const;
    std::map<uint16_t, uint32_t> settings(int live_slot = 0) const;
    void set_settings(const std::map<uint16_t, uint32_t>& values, int live_slot = 0);
    void set_global(uint16_t id, uint32_t wire);
    std::optional<uint32_t> global(uint16_t id) const;
    std::map<uint16_t, uint32_t> globals() const;
    void set_globals(const std::map<uint16_t, uint32_t>& values);
    Summary preset_summary(int slot) const;
    void set_preset_summary(int slot, const Summary& s);
    std::map<uint16_t, uint32_t> preset_values(int slot) const;
    void set_preset_values(int slot, const std::map<uint16_t, uint32_t>& values);
    Summary live_summary(int live_slot = 0) const;
    void set_live_summary(int live_slot, const Summary& s);
    Version version() const;
    void set_version(const Version& v);
    std::vector<uint8_t> mac() const;
    void set_mac(const uint8_t mac[6]);
    void set_reboot_enable(uint32_t value); // 1: remote reboot accepted
    int reboot_requests() const;
    int pings() const;

    // --- meters
    void set_meter_interval(int ms); // 0 stops automatic streaming
    void set_meter_data(const std::vector<uint8_t>& data);
    void stop_meters();
    MeterRequest meter_request() const;
    bool wait_for_meter_request(int count, int timeout_ms) const; // count: requests seen in total
    bool send_udp_meter_block(uint8_t seq);                       // to meter_host at the requested port
    bool send_udp_meter_block(uint8_t seq, uint16_t port);
    bool send_tcp_meter_block(uint8_t seq); // does not wait for the acknowledgement
    uint64_t udp_meter_blocks_sent() const;
    uint64_t tcp_meter_frames_sent() const;
    uint64_t tcp_meter_acks() const;
    bool wait_for_udp_meter_blocks(uint64_t n, int timeout_ms) const;
    bool wait_for_tcp_meter_acks(uint64_t n, int timeout_ms) const;

    // --- firmware download
    void set_download_mode(DownloadMode m, uint16_t fail_block = 0,
                           const std::string& text = "Flash write failed");
    std::vector<DownloadBlock> download_blocks() const;
    std::vector<uint8_t> downloaded_data() const;
    bool wait_for_download_blocks(size_t n, int timeout_ms) const;

    // --- locator responder for this processor (own address, own record)
    bool start_locator(const LocatorConfig& cfg, const DevRecord* rec = nullptr);
    void stop_locator();
    LocatorDevice* locator();         // null when not started
    DevRecord default_record() const; // name, vendor, product, MAC, own address

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kxsim
