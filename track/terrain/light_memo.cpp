// The light memo: direct-mapped by grid index, a later light taking the
// slot of an earlier one.
#include "track/terrain/light_memo.h"

#include "track/objects/lighting.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Keeps computed point lights in one hash table per thread and hands one back only while its
// inputs are bit for bit what they were. light_memo_check has to run first on a thread: it sizes
// the table, and empties it when the terrain, its size or spacing, or the track's light differs.
// After a miss in light_memo_find, light_memo_keep stores the newly worked out light over whatever
// held the slot.
struct light_memo {
    uint32_t key;  // grid index + 1, 0 empty
    uint8_t shadow;
    uint8_t light[3];
    float heights[9];
};
constexpr size_t light_memo_size = 4096;

struct light_memos {
    const terrain* t = nullptr;
    int grid_size = 0;
    float spacing = 0;
    light_record light;
    std::vector<light_memo> slots;
    std::vector<terrain_light_fan> fans;  // each slot's, apart from the keys searched
};
thread_local light_memos memos;

void fan_inputs(const terrain& t, int x, int z, float* heights, uint8_t* shadow)
{
    int n = t.grid_size;
    const float* h = t.heights.data();
    if (x > 0 && z > 0 && x < n - 1 && z < n - 1) {
        for (int k = 0; k < 9; k++)
            heights[k] = h[size_t(z + k / 3 - 1) * size_t(n) + size_t(x + k % 3 - 1)];
    } else {
        // At the border a missing neighbour repeats the nearest edge point: at x = 0, k = 0 and k
        // = 1 both read column 0.
        for (int k = 0; k < 9; k++) {
            size_t cx = size_t(std::clamp(x + k % 3 - 1, 0, n - 1));
            size_t cz = size_t(std::clamp(z + k / 3 - 1, 0, n - 1));
            heights[k] = h[cz * size_t(n) + cx];
        }
    }
    *shadow = t.shadows.empty() ? 0 : t.shadows[size_t(z) * size_t(n) + size_t(x)];
}

uint32_t memo_key(const terrain& t, int x, int z)
{
    // The + 1 keeps point (0, 0) apart from an empty slot: on a grid 257 wide, (3, 2) gets 2 * 257
    // + 3 + 1 = 518.
    return uint32_t(z) * uint32_t(t.grid_size) + uint32_t(x) + 1;
}

size_t memo_slot(uint32_t key)
{
    // The multiplication scatters neighbouring keys. The mask works as a modulo only while
    // light_memo_size is a power of two.
    return size_t((uint64_t(key) * 0x9e3779b97f4a7c15u) >> 40) & (light_memo_size - 1);
}

}  // namespace

void light_memo_check(const terrain& t)
{
    if (memos.t == &t && memos.grid_size == t.grid_size &&
        std::bit_cast<uint32_t>(memos.spacing) == std::bit_cast<uint32_t>(t.spacing) &&
        std::memcmp(&memos.light, &lighting.light, sizeof memos.light) == 0)
        return;
    memos.t = &t;
    memos.grid_size = t.grid_size;
    memos.spacing = t.spacing;
    memos.light = lighting.light;
    memos.slots.assign(light_memo_size, light_memo{});
    // Old fans may stay, since no lookup matches a slot whose key is 0.
    memos.fans.resize(light_memo_size);
}

int light_memo_find(const terrain& t, int x, int z, terrain_light_fan* fan, uint8_t* light)
{
    float heights[9];
    uint8_t shadow;
    fan_inputs(t, x, z, heights, &shadow);
    uint32_t key = memo_key(t, x, z);
    size_t slot = memo_slot(key);
    const light_memo& m = memos.slots[slot];
    // Different points can share a slot, so the key is tested as well as the inputs. On a miss,
    // fan and light are left untouched.
    if (m.key != key || m.shadow != shadow || std::memcmp(m.heights, heights, sizeof heights) != 0)
        return 0;
    *fan = memos.fans[slot];
    std::copy(m.light, m.light + 3, light);
    return 1;
}

void light_memo_keep(const terrain& t, int x, int z, const terrain_light_fan& fan, const uint8_t* light)
{
    uint32_t key = memo_key(t, x, z);
    size_t slot = memo_slot(key);
    light_memo& m = memos.slots[slot];
    m.key = key;
    // Reads the terrain as it is now, so the heights and shadow must not change between working
    // out the light and this call.
    fan_inputs(t, x, z, m.heights, &m.shadow);
    std::copy(light, light + 3, m.light);
    memos.fans[slot] = fan;
}
