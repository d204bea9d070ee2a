// Server datagrams into the race client from each of its states. The
// input is a run of datagrams, each a 2-byte big-endian length then its
// bytes (cut to what the client reads); the race behind the client is a
// stub with a bike in every slot.
#include "game/net/client.h"

#include <algorithm>

static net_race_hooks stub_hooks()
{
    net_race_hooks h{};
    h.track_known = [](std::string_view n) { return int(n == "pinegully"); };
    h.track_matches = [](std::span<const uint8_t, 20>) { return 1; };
    h.race_step = [] { return 100; };
    h.set_race_step = [](int) {};
    h.pack_bike = [](int, std::span<uint8_t, net_bike_state_size> out) {
        std::fill(out.begin(), out.end(), uint8_t(0));
        return 1;
    };
    h.remote_bike = [](int slot) { return int(slot >= 0 && slot < net_slots); };
    h.apply_state = [](int slot, std::span<const uint8_t, net_bike_state_size>, int) {
        if (slot < 0 || slot >= net_slots)
            __builtin_trap();
    };
    h.gate_count = [](int, int* count, int* step) {
        *count = 1;
        *step = 5;
        return 1;
    };
    h.apply_gate = [](int slot, int gate, int) {
        if (slot < 0 || slot >= net_slots || gate < 0 || gate > 65535)
            __builtin_trap();
    };
    return h;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int states[] = {net_contacting, net_welcomed, net_race_known, net_riders_arriving,
                                 net_race_set_up, net_racing, net_restart_pending, net_leaving};
    net_hooks = stub_hooks();
    for (int state : states) {
        net_reset_client();
        net_client.state = state;
        net_client.slot = state == net_contacting ? net_no_slot : 3;
        net_client.race = 7;
        net_grid_position = 0;
        double now = 1;
        for (size_t at = 0; at + 2 <= size;) {
            size_t n = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
            n = std::min<size_t>(n, net_max_receive);
            net_handle_datagram({data + at + 2, n}, now, now);
            if (net_client.slot > net_no_slot || net_grid_position > net_no_slot ||
                net_grid_position < 0 || net_client.highest_rider > net_no_slot)
                __builtin_trap();
            at += 2 + n;
            now += 1.0 / 128;
        }
    }
    net_reset_client();
    return 0;
}
