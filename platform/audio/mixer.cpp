// Software mixer.
//
// Every playing voice sits in per-level lists, its left node in the left
// list of its loudness and, on stereo output, its right node in the right
// list. A render walks the levels from loud to quiet, so the voice limit
// silences the quietest nodes first; a silenced node is only advanced by
// arithmetic, never read. Loudness goes through a table of 31 levels of
// signed bytes, and a node changes level only where its wave crosses the
// midpoint (128), which keeps level changes, stops and restarts free of
// clicks. Resampling steps through the samples by R div O bytes plus a
// 32-bit binary fraction of R mod O per output sample, without
// interpolation. Positions and lengths are 64-bit: at high output rates
// long sounds overflow 32 bits.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

using volume_row = std::array<int8_t, 256>;

constexpr std::array<volume_row, mixer_levels> mixer_make_table()
{
    std::array<volume_row, mixer_levels> t{};
    for (int level = 1; level < mixer_levels; level++)
        for (int b = 0; b < 256; b++) {
            const int s = b - 128;
            const int mag = s == 0 ? 0 : ((s < 0 ? -s : s) - 1) * level / 32;
            t[level][b] = int8_t(s < 0 ? -mag : mag);
        }
    return t;
}

constexpr auto mixer_table = mixer_make_table();
static_assert(mixer_table[15][255] == 59 && mixer_table[31][0] == -123);

// Per output sample the pointer moves on by whole bytes, plus one when the
// fraction wraps.
struct mixer_step {
    int64_t whole;
    uint32_t inc;
};

mixer_step mixer_step_of(const mixer_voice& v)
{
    const uint64_t r = uint64_t(v.rate), o = uint64_t(v.output_rate);
    return {int64_t(r / o), uint32_t(2 * (r % o) * ((uint64_t(1) << 31) / o))};
}

void mixer_advance(mixer_node& n, const mixer_step& st)
{
    const uint32_t f = n.frac + st.inc;
    n.pos += st.whole + (f < n.frac ? 1 : 0);
    n.frac = f;
}

int64_t mixer_length(const mixer_voice& v)
{
    return int64_t(v.block->samples.size());
}

// Output samples that fit before the end, counted from the node's pointer.
int64_t mixer_fit(const mixer_voice& v, const mixer_node& n)
{
    const int64_t left = mixer_length(v) - n.pos - 1;
    return left > 0 ? left * v.output_rate / v.rate : 0;
}

void mixer_push(std::array<mixer_node*, mixer_levels>& lists, mixer_node& n)
{
    mixer_node*& head = lists[n.level];
    n.prev = nullptr;
    n.next = head;
    if (head)
        head->prev = &n;
    head = &n;
}

void mixer_pull(std::array<mixer_node*, mixer_levels>& lists, mixer_node& n)
{
    if (n.prev)
        n.prev->next = n.next;
    else
        lists[n.level] = n.next;
    if (n.next)
        n.next->prev = n.prev;
    n.next = n.prev = nullptr;
}

void mixer_link_voice(mixer_voice& v)
{
    mixer_push(v.output->left_lists, v.left);
    if (v.flags & mixer_stereo)
        mixer_push(v.output->right_lists, v.right);
}

void mixer_unlink_voice(mixer_voice& v)
{
    mixer_pull(v.output->left_lists, v.left);
    if (v.flags & mixer_stereo)
        mixer_pull(v.output->right_lists, v.right);
}

void mixer_finish(mixer_voice& v, mixer_node& n)
{
    n.pos = 0;
    n.frac = 0;
    v.flags |= mixer_finished;
}

// Mixes count samples from the node at one level, advancing it.
void mixer_run(mixer_node& n, const mixer_voice& v, const volume_row& row, int* buf, int64_t count)
{
    const uint8_t* s = v.block->samples.data();
    if (v.rate == v.output_rate) {
        for (int64_t k = 0; k < count; k++)
            buf[k] += row[s[n.pos + k]];
        n.pos += count;
        return;
    }
    const mixer_step st = mixer_step_of(v);
    for (int64_t k = 0; k < count; k++) {
        buf[k] += row[s[n.pos]];
        mixer_advance(n, st);
    }
}

// Keeps the old level until the wave crosses the midpoint; returns the
// samples mixed.
int64_t mixer_fade(mixer_node& n, mixer_voice& v, int old_level, int* buf, int64_t room)
{
    const uint8_t* s = v.block->samples.data();
    const volume_row& row = mixer_table[old_level];
    const mixer_step st = mixer_step_of(v);
    const int64_t limit = std::min(mixer_fit(v, n), room);
    const uint8_t side = s[n.pos] & 0x80;
    n.frac &= ~uint32_t(1);   // this phase steps a 31-bit fraction
    int64_t k = 0;
    for (; k < limit && (s[n.pos] & 0x80) == side; k++) {
        buf[k] += row[s[n.pos]];
        mixer_advance(n, st);
    }
    if (n.pos >= mixer_length(v)) {
        n.pos = 0;
        n.frac = 0;
        if (!(v.flags & mixer_loop))
            v.flags |= mixer_finished;
    }
    return k;
}

// Mixes the rest of the block at level a, wrapping looping voices.
void mixer_play_level(mixer_node& n, mixer_voice& v, int level, int* buf, int64_t room)
{
    const volume_row& row = mixer_table[level];
    int64_t i = 0;
    for (;;) {
        const int64_t count = std::min(mixer_fit(v, n), room - i);
        mixer_run(n, v, row, buf + i, count);
        i += count;
        if (i == room)
            break;
        const bool stuck = count == 0 && n.pos == 0;
        n.pos = 0;
        if (!(v.flags & mixer_loop)) {
            mixer_finish(v, n);
            return;
        }
        if (stuck)   // too short to give one sample at this rate
            break;
    }
    if (n.pos >= mixer_length(v))
        n.pos = 0;
}

// Moves a node that does not sound on by the samples it would have played.
void mixer_skip(mixer_node& n, mixer_voice& v, int64_t room)
{
    const int64_t len = mixer_length(v);
    const int64_t d = int64_t(uint64_t(room) * uint64_t(v.rate) / uint64_t(v.output_rate));
    if (n.pos + d < len)
        n.pos += d;
    else if (v.flags & mixer_loop)
        n.pos = (n.pos + d) % len;
    else
        mixer_finish(v, n);
    n.frac = 0;
}

void mixer_mix_voice(mixer_node& n, int* buf, int64_t samples, bool audible)
{
    mixer_voice& v = *n.voice;
    const int a = audible && !(v.flags & mixer_finished) ? n.level : 0;
    const int old = n.prev_level;
    int64_t i = 0;
    if (old != 0 && (a != old || (v.flags & mixer_restart)))
        i = mixer_fade(n, v, old, buf, samples);
    n.prev_level = uint8_t(a);
    if (v.flags & mixer_restart) {
        n.pos = 0;
        n.frac = 0;
    }
    if ((v.flags & mixer_finished) || i == samples)
        return;
    if (a > 0)
        mixer_play_level(n, v, a, buf + i, samples - i);
    else
        mixer_skip(n, v, samples - i);
}

void mixer_set_levels(mixer_voice& v)
{
    const uint32_t vol = uint32_t(v.volume);
    v.left.level = uint8_t((uint32_t(0x7fff - v.pan) * vol) >> 26);
    v.right.level = uint8_t((uint32_t(v.pan + 0x8000) * vol) >> 26);
}

void mixer_reset_nodes(mixer_voice& v)
{
    for (mixer_node* n : {&v.left, &v.right}) {
        n->voice = &v;
        n->next = n->prev = nullptr;
        n->prev_level = 0;
    }
}

uint8_t mixer_to_byte(int x)
{
    return uint8_t(std::clamp(x, -128, 127) + 128);
}

} // namespace

int mixer_volume_entry(int level, int b)
{
    return mixer_table[level][b];
}

int mixer_output_init(mixer_output* o, int rate, int samples_per_block, int stereo, int voice_limit)
{
    if (rate < 1 || samples_per_block < 1)
        return 0;
    o->rate = rate;
    o->samples_per_block = samples_per_block;
    o->stereo = stereo ? 1 : 0;
    o->voice_limit = voice_limit;
    o->left_lists = {};
    o->right_lists = {};
    try {
        o->mix_left.assign(size_t(samples_per_block), 0);
        o->mix_right.assign(stereo ? size_t(samples_per_block) : 0, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

mixer_voice* mixer_sound_new(mixer_output* o, int length, const uint8_t* data, int rate)
{
    if (length < 1 || rate < 0 || !data)
        return nullptr;
    const int64_t m = rate ? int64_t(length) * o->rate / rate : length;
    if (m < 1 || m > INT_MAX)
        return nullptr;
    std::unique_ptr<mixer_voice> v;
    try {
        v = std::make_unique<mixer_voice>();
        v->block = std::make_shared<pcm_block>();
        v->block->samples.resize(size_t(m));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Sample k is source byte k * length / m, found by stepping.
    const int64_t whole = length / m, part = length % m;
    int64_t src = 0, acc = 0;
    for (uint8_t& b : v->block->samples) {
        b = data[src];
        src += whole;
        acc += part;
        if (acc >= m) {
            acc -= m;
            src++;
        }
    }
    v->output = o;
    v->output_rate = o->rate;
    v->rate = o->rate;
    v->flags = o->stereo ? mixer_stereo : 0;
    mixer_reset_nodes(*v);
    mixer_set_pan(v.get(), 0);
    return v.release();
}

mixer_voice* mixer_sound_clone(mixer_voice* v)
{
    std::unique_ptr<mixer_voice> c;
    try {
        c = std::make_unique<mixer_voice>(*v);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    c->flags &= mixer_loop | mixer_stereo;
    mixer_reset_nodes(*c);
    return c.release();
}

void mixer_sound_free(mixer_voice* v)
{
    if (!v)
        return;
    if (v->flags & mixer_playing)
        mixer_unlink_voice(*v);
    std::unique_ptr<mixer_voice> owned(v);
}

int mixer_play(mixer_voice* v)
{
    v->flags = uint8_t((v->flags & ~mixer_finished) | mixer_restart);
    if (!(v->flags & mixer_playing)) {
        v->flags |= mixer_playing;
        mixer_link_voice(*v);
    }
    return 1;
}

int mixer_stop(mixer_voice* v)
{
    v->flags |= mixer_finished;
    return 1;
}

int mixer_set_rate(mixer_voice* v, int hz)
{
    if (hz < 1)
        return 0;
    v->rate = hz;
    return 1;
}

int mixer_set_volume(mixer_voice* v, int volume)
{
    const bool playing = v->flags & mixer_playing;
    if (playing)
        mixer_unlink_voice(*v);
    v->volume = std::clamp(volume, 0, mixer_volume_max);
    mixer_set_levels(*v);
    if (playing)
        mixer_link_voice(*v);
    return 1;
}

int mixer_set_pan(mixer_voice* v, int pan)
{
    v->pan = (v->flags & mixer_stereo) ? std::clamp(pan, mixer_pan_left, mixer_pan_right) : mixer_pan_left;
    return mixer_set_volume(v, v->volume);
}

int mixer_set_loop(mixer_voice* v, int flag)
{
    v->flags = uint8_t((v->flags & ~mixer_loop) | (flag & 1));
    return 1;
}

int mixer_get_position(const mixer_voice* v)
{
    if ((v->flags & mixer_playing) && !(v->flags & mixer_restart))
        return int(v->left.pos);
    return 0;
}

int mixer_sound_write(mixer_voice* v, int length, const uint8_t* data, int position)
{
    return pcm_ring_write(v->block->samples, length, data, position);
}

void mixer_render(mixer_output* o)
{
    const int n = o->samples_per_block;
    std::fill(o->mix_left.begin(), o->mix_left.end(), 0);
    std::fill(o->mix_right.begin(), o->mix_right.end(), 0);

    // Loudest first: the budget runs out on the quiet nodes.
    int budget = o->voice_limit;
    auto mix = [&](mixer_node* node, int* buf, int level) {
        const bool audible = budget > 0 && level > 0;
        if (audible)
            budget--;
        mixer_mix_voice(*node, buf, n, audible);
    };
    for (int level = mixer_levels - 1; level >= 0; level--) {
        mixer_node* l = o->left_lists[level];
        mixer_node* r = o->right_lists[level];
        while (l || r) {
            if (l) {
                mixer_node* next = l->next;
                mix(l, o->mix_left.data(), level);
                l = next;
            }
            if (r) {
                mixer_node* next = r->next;
                mix(r, o->mix_right.data(), level);
                r = next;
            }
        }
    }

    // Both sides of a voice stay on the left node's sample; voices that
    // ended leave the lists.
    for (int level = mixer_levels - 1; level >= 0; level--) {
        for (mixer_node* l = o->left_lists[level]; l;) {
            mixer_node* next = l->next;
            mixer_voice& v = *l->voice;
            v.flags &= ~mixer_restart;
            v.right.pos = v.left.pos;
            v.right.frac = v.left.frac;
            if (v.flags & mixer_finished) {
                // Silent from now on: a new play starts without a fade.
                v.flags &= ~(mixer_finished | mixer_playing);
                v.left.prev_level = v.right.prev_level = 0;
                mixer_unlink_voice(v);
            }
            l = next;
        }
    }

    if (o->stereo) {
        for (int k = 0; k < n; k++) {
            o->out[size_t(2 * k)] = mixer_to_byte(o->mix_left[size_t(k)]);
            o->out[size_t(2 * k + 1)] = mixer_to_byte(o->mix_right[size_t(k)]);
        }
    } else {
        for (int k = 0; k < n; k++)
            o->out[size_t(k)] = mixer_to_byte(o->mix_left[size_t(k)]);
    }
}
