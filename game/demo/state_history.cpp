/*
 * Keeps a ring of recent packed states for each rider slot and answers what a rider looked like at
 * a past step. Appending advances newest and overwrites the oldest entry; sampling walks back from
 * newest to the last state before the step and, where it can, blends it with its successor. The
 * walk relies on states arriving in rising step order, and step -1 marks an entry never filled.
 * Blending unpacks the fields to numbers, mixes them and packs them again.
 */
#include "game/demo/state_history.h"

#include "game/race/race_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

struct history_ring {
    std::array<packed_bike_state, state_history_length> states{};
    std::array<int, state_history_length> steps;
    // Starts on an empty entry, so the first append goes to index 1 and index 0 is the last to be
    // filled.
    int newest = 0;
    history_ring() { steps.fill(-1); }
};

std::array<history_ring, max_riders> history;

using record = std::span<const uint8_t, packed_bike_state_size>;

uint32_t get(record r, int at, int bytes)
{
    uint32_t v = 0;
    // Starts from the highest byte, so the bytes 0x34 0x12 give 0x1234.
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | r[size_t(at + i)];
    return v;
}

void put(std::span<uint8_t, packed_bike_state_size> out, int at, int bytes, uint32_t v)
{
    for (int i = 0; i < bytes; i++, v >>= 8)
        out[size_t(at + i)] = uint8_t(v);
}

// Little-endian unsigned fields of `bytes` bytes as fractions 0..1.
void lerp_fields(std::span<uint8_t, packed_bike_state_size> out, record p, record q, float t, int at,
                 int count, int bytes)
{
    double top = double((uint64_t(1) << (8 * bytes)) - 1);
    for (int i = 0; i < count; i++) {
        int o = at + i * bytes;
        double a = get(p, o, bytes) / top, b = get(q, o, bytes) / top;
        // The clamp keeps a t outside 0..1 from wrapping the field. One-byte values 100 and 201 at
        // t = 0.5 give 150.5, stored as 150.
        double f = std::clamp(a + t * (b - a), 0.0, 1.0);
        put(out, o, bytes, uint32_t(std::floor(f * top)));
    }
}

void lerp_quaternion(std::span<uint8_t, packed_bike_state_size> out, record p, record q, float t, int at)
{
    double a[4], b[4], dot = 0;
    for (int i = 0; i < 4; i++) {
        a[i] = get(p, at + 2 * i, 2) / 65535.0 * 2 - 1;
        b[i] = get(q, at + 2 * i, 2) / 65535.0 * 2 - 1;
        dot += a[i] * b[i];
    }
    double c[4], sum = 0;
    for (int i = 0; i < 4; i++) {
        // A quaternion and its negation are the same rotation; flipping one when the dot product
        // is negative makes the blend take the shorter way.
        if (dot < 0)
            a[i] = -a[i];
        c[i] = a[i] + t * (b[i] - a[i]);
        sum += c[i] * c[i];
    }
    double scale = sum > 0 ? 1 / std::sqrt(sum) : 1;
    for (int i = 0; i < 4; i++) {
        double v = std::clamp(c[i] * scale, -1.0, 1.0);
        put(out, at + 2 * i, 2, uint32_t(std::floor((v + 1) / 2 * 65535)));
    }
}

// A wheel turns at most 7/8 of a turn forward or 1/8 back between records.
uint8_t lerp_wheel(uint8_t p, uint8_t q, float t)
{
    double a = p / 255.0, b = q / 255.0;
    // From 240 to 10 the wheel has passed zero: a becomes -15/255, halfway is -2.5/255, and adding
    // a turn gives 252.5/255, stored as 252.
    if (b < a - 1.0 / 8)
        a -= 1;
    else if (b > a + 7.0 / 8)
        b -= 1;
    double x = a + t * (b - a);
    if (x < 0)
        x += 1;
    return uint8_t(std::floor(std::clamp(x, 0.0, 1.0) * 255));
}

void copy(std::span<uint8_t, packed_bike_state_size> out, const packed_bike_state& s)
{
    std::memcpy(out.data(), s.data(), s.size());
}

}  // namespace

void bike_state_history_reset()
{
    history = {};
}

void bike_state_history_append(int slot, int step, std::span<const uint8_t, packed_bike_state_size> state)
{
    if (slot < 0 || slot >= max_riders)
        return;
    history_ring& h = history[size_t(slot)];
    if (h.steps[size_t(h.newest)] == step)
        return;
    h.newest = (h.newest + 1) % state_history_length;
    h.steps[size_t(h.newest)] = step;
    std::memcpy(h.states[size_t(h.newest)].data(), state.data(), state.size());
}

void bike_state_history_sample(int slot, std::span<uint8_t, packed_bike_state_size> out, int step)
{
    std::fill(out.begin(), out.end(), uint8_t(0));
    if (slot < 0 || slot >= max_riders)
        return;
    const history_ring& h = history[size_t(slot)];
    int b = h.newest, visited = 0;
    // Stops at the newest entry before the step. With steps 10, 12 and 14 stored, step 13 blends
    // 12 and 14 at t = 0.5, while step 12 stops at 10 and copies its successor, the exact match.
    while (visited < state_history_length && h.steps[size_t(b)] >= step) {
        b = (b + state_history_length - 1) % state_history_length;
        visited++;
    }
    int c = (b + 1) % state_history_length;
    int d = h.steps[size_t(b)], e = h.steps[size_t(c)];
    if (visited == state_history_length) {
        // A full ring all at or after the step: the oldest stored state.
        int oldest = (h.newest + 1) % state_history_length;
        if (h.steps[size_t(oldest)] != -1)
            copy(out, h.states[size_t(oldest)]);
        else if (bikes[slot])
            bike_pack_state(bikes[slot], out);
    } else if (d == -1 && e == -1) {
        if (bikes[slot])
            bike_pack_state(bikes[slot], out);
    } else if (d == -1) {
        // The step lies before the first stored state, which is then used unblended.
        copy(out, h.states[size_t(c)]);
    } else if (e <= d) {
        // b is the newest entry and c has wrapped round, so the newest state is held rather than
        // carried forward.
        copy(out, h.states[size_t(b)]);
    } else if (step >= e) {
        copy(out, h.states[size_t(c)]);
    } else {
        bike_state_lerp(out, h.states[size_t(b)], h.states[size_t(c)], float(step - d) / float(e - d));
    }
}

void bike_state_lerp(std::span<uint8_t, packed_bike_state_size> out, record p, record q, float t)
{
    // The offsets cover the 39 bytes without a gap and must match the layout that bike_pack_state
    // writes.
    lerp_fields(out, p, q, t, 0, 3, 3);
    lerp_quaternion(out, p, q, t, 9);
    lerp_fields(out, p, q, t, 17, 3, 1);
    lerp_fields(out, p, q, t, 20, 3, 2);
    lerp_quaternion(out, p, q, t, 26);
    out[34] = lerp_wheel(p[34], q[34], t);
    out[35] = lerp_wheel(p[35], q[35], t);
    // Only the low four bits are blended, 3 and 10 at t = 0.5 giving 6; the high four are taken
    // from p.
    int lo = int(float(p[36] & 15) + t * float((q[36] & 15) - (p[36] & 15)));
    out[36] = uint8_t((p[36] & 0xf0) | (lo & 15));
    lerp_fields(out, p, q, t, 37, 1, 2);
}
