// kx48-sim: the simulated processor as a program, for manual runs.
#include "kx_sim.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Set by the signal handler and polled by the main loop. The handler does nothing else, since
// printing or stopping the simulator is not permitted inside a signal handler.
std::atomic<bool> g_quit{false};

void on_signal(int)
{
    g_quit = true;
}

void usage()
{
    std::fprintf(stderr,
                 "usage: kx48-sim [options]\n"
                 "  --address A          loopback address to listen on (default 127.0.0.1)\n"
                 "  --port P             TCP port (default 55905; 0 any free port)\n"
                 "  --password TEXT      login password (default: none, every login accepted)\n"
                 "  --fault NAME         none, close-mid-frame, half-frames, byte-at-a-time, garbage,\n"
                 "                       oversized-length, unknown-ids, stop-reading\n"
                 "  --fault-frames N     frames the fault applies to (default: all)\n"
                 "  --meter-interval MS  meter streaming pace (default 100; 0 off)\n"
                 "  --moving-meters      change every meter level ten times a second\n"
                 "  --demo-presets N     fill preset slots 0..N-1\n"
                 "  --rcvbuf BYTES       receive buffer of the connection\n"
                 "  --no-burst           send nothing after the login answer\n"
                 "  --locator            answer locator queries\n"
                 "  --locator-address A  the device's locator address (default: --address)\n"
                 "  --locator-port P     locator port (default 55555)\n"
                 "  --locator-reply R    broadcast (default), sender, or HOST:PORT\n"
                 "  --name TEXT          device name in the locator record\n"
                 "  --verbose            trace on stderr\n");
}

// Accepts decimal text only as a whole: strtol leaves end at the first character it cannot use, so
// "80x" is refused. *out is written only on success, which keeps the default otherwise.
bool parse_port(const char* s, uint16_t* out)
{
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    *out = static_cast<uint16_t>(v);
    return true;
}

// The upper limit fits an int and also catches overflow, because strtol then returns the largest
// long, which is above it.
bool parse_int(const char* s, int* out)
{
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!end || *end || v < 0 || v > 100000000) return false;
    *out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    kxsim::Config cfg;
    kxsim::LocatorConfig lcfg;
    bool locator = false;
    bool locator_addr_given = false;
    bool moving_meters = false;
    std::string name;

    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        // Fetches the value that follows an option. It advances the loop's own i, so the value is
        // not parsed as an option in the next round; call it at most once per option. In the &&
        // chains below it runs first, so the parsers never see a null v.
        auto next = [&](const char** v)
        {
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        bool ok = true;
        if (a == "--help" || a == "-h")
        {
            usage();
            return 0;
        }
        else if (a == "--address")
        {
            ok = next(&v);
            if (ok) cfg.address = v;
        }
        else if (a == "--port")
        {
            ok = next(&v) && parse_port(v, &cfg.port);
        }
        else if (a == "--password")
        {
            ok = next(&v);
            if (ok) cfg.password = std::string(v);
        }
        else if (a == "--fault")
        {
            ok = next(&v) && kxsim::fault_from_name(v, &cfg.fault);
        }
        else if (a == "--fault-frames")
        {
            ok = next(&v) && parse_int(v, &cfg.fault_frames);
        }
        else if (a == "--meter-interval")
        {
            ok = next(&v) && parse_int(v, &cfg.meter_interval_ms);
        }
        else if (a == "--moving-meters")
        {
            moving_meters = true;
        }
        else if (a == "--demo-presets")
        {
            // The slot limit is checked after the value is stored in cfg. That does no harm,
            // because a failed check ends the program below before cfg is used.
            ok = next(&v) && parse_int(v, &cfg.demo_presets) && cfg.demo_presets <= kxsim::kPresetSlots;
        }
        else if (a == "--rcvbuf")
        {
            ok = next(&v) && parse_int(v, &cfg.recv_buffer_bytes);
        }
        else if (a == "--no-burst")
        {
            cfg.send_burst = false;
        }
        else if (a == "--locator")
        {
            locator = true;
        }
        else if (a == "--locator-address")
        {
            ok = next(&v);
            if (ok)
            {
                lcfg.address = v;
                locator_addr_given = true;
            }
        }
        else if (a == "--locator-port")
        {
            ok = next(&v) && parse_port(v, &lcfg.port);
        }
        else if (a == "--locator-reply")
        {
            ok = next(&v);
            if (ok)
            {
                std::string r = v;
                if (r == "broadcast")
                {
                    lcfg.reply = kxsim::ReplyMode::Broadcast;
                }
                else if (r == "sender")
                {
                    lcfg.reply = kxsim::ReplyMode::ToSender;
                }
                else
                {
                    size_t c = r.find(':');
                    ok = c != std::string::npos && kxsim::parse_ipv4(r.substr(0, c)) &&
                         parse_port(r.substr(c + 1).c_str(), &lcfg.reply_port);
                    if (ok)
                    {
                        lcfg.reply = kxsim::ReplyMode::Fixed;
                        lcfg.reply_host = r.substr(0, c);
                    }
                }
            }
        }
        else if (a == "--name")
        {
            ok = next(&v);
            if (ok) name = v;
        }
        else if (a == "--verbose")
        {
            cfg.verbose = true;
        }
        else
        {
            ok = false;
        }
        if (!ok)
        {
            std::fprintf(stderr, "kx48-sim: bad argument: %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    // Installed before the simulator starts, so a signal during start-up only sets the flag; the
    // loop is then skipped and sim.stop() still runs.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);

    kxsim::Simulator sim(cfg);
    if (!sim.start())
    {
        std::fprintf(stderr, "kx48-sim: cannot listen on %s:%u (loopback addresses only)\n",
                     cfg.address.c_str(), cfg.port);
        return 1;
    }
    // Prints the port reported by the simulator, not cfg.port, because port 0 asks for any free
    // port and the user needs the real number.
    std::printf("kx48-sim listening on %s:%u, login %s\n", sim.address().c_str(), sim.port(),
                cfg.password ? "with password" : "without password");
    if (locator)
    {
        // Settled only after all arguments are read, so --address may come before or after
        // --locator.
        if (!locator_addr_given) lcfg.address = cfg.address;
        kxsim::DevRecord rec = sim.default_record();
        // The name goes into the record before start_locator receives it, so the CRC printed below
        // is read after the change.
        if (!name.empty()) rec.set_text(1, name);
        if (!sim.start_locator(lcfg, &rec))
        {
            std::fprintf(stderr, "kx48-sim: locator cannot bind %s:%u\n", lcfg.address.c_str(), lcfg.port);
            return 1;
        }
        std::printf("locator device on %s:%u, record CRC %08X\n", lcfg.address.c_str(), lcfg.port,
                    sim.locator()->crc());
    }
    // Output to a pipe or file is normally buffered in full; without the flush, a script waiting
    // for the listening line might not see it.
    std::fflush(stdout);

    int last_accepts = 0, last_sets = 0;
    unsigned step = 0;
    while (!g_quit.load())
    {
        // This pause paces the whole loop: meter changes come about ten times a second, and a quit
        // signal may take up to about 100 ms to be noticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (moving_meters)
        {
            // Levels that move at every block, as programme audio does.
            std::vector<uint8_t> levels(kxsim::kMeterBlockSize - 18);
            // Levels stay between 135 and 254 and so fit a byte. At step 0, index 10 gives 135 +
            // 130 % 120 = 145; one step later it gives 152. The factor 13 makes neighbouring
            // meters differ. The vector is 18 bytes shorter than a block, the part
            // make_meter_block uses for its header.
            for (size_t i = 0; i < levels.size(); ++i)
                levels[i] = static_cast<uint8_t>(135 + (step * 7 + i * 13) % 120);
            sim.set_meter_data(levels);
            step++;
        }
        // Only a change in the count is reported, so several connections within one pause produce
        // a single line with the new total.
        int a = sim.accept_count();
        if (a != last_accepts)
        {
            std::printf("connections accepted: %d\n", a);
            last_accepts = a;
        }
        // The pointer is tested first because the loop also runs without a locator. The CRC is
        // printed again since an applied set request can alter the record.
        if (sim.locator() && sim.locator()->set_requests_applied() != last_sets)
        {
            last_sets = sim.locator()->set_requests_applied();
            std::printf("set requests applied: %d, record CRC now %08X\n", last_sets, sim.locator()->crc());
        }
        std::fflush(stdout);
    }
    sim.stop();
    return 0;
}
