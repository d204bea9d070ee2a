// Animated textures: every frame of a ".seq" file stays in memory as a
// mip chain, and the one texture is rewritten in place whenever the frame
// to show changes. A ".seq" file is "ANIM1", the counts (sequence length,
// frames, steps per frame, loop), the sequence of frame numbers and the
// frames, each an inline "Q7" picture or "PNG" and a path.
#include "foundation/image/texture.h"
#include "foundation/image/texture_anim.h"

#include "foundation/core/console.h"
#include "foundation/core/utilities.h"
#include "foundation/image/image.h"
#include "foundation/core/debug.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

constexpr long long seq_max_length = 1 << 16;
constexpr long long seq_max_frames = 1024;
constexpr int seq_path_size = 1024;

namespace {

struct texture_anim {
    unsigned tid = 0;
    int current_frame = 0;
    int frame_ticks = 1;
    int loop = 0;
    int start_tick = 0;
    int stopped = 0;
    std::vector<mip_image> frames;
    std::vector<int> seq;
};

}  // namespace

static std::vector<texture_anim> animations;

static bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The rest of the line as a path without surrounding whitespace.
static int read_path(image_input& in, char* path)
{
    if (!image_input_line(in, path, seq_path_size))
        return 0;
    size_t n = strlen(path);
    while (n > 0 && blank(path[n - 1]))
        path[--n] = 0;
    size_t start = 0;
    while (path[start] && blank(path[start]))
        ++start;
    memmove(path, path + start, n - start + 1);
    return 1;
}

static int read_frame(image_input& in, int index, mip_image* frame)
{
    char word[16];
    if (image_input_word(in, word, sizeof word)) {
        if (!strcmp(word, "Q7") && pred_image_read(word, in, frame, 4))
            return 1;
        if (!strcmp(word, "PNG")) {
            char path[seq_path_size];
            if (!read_path(in, path)) {
                console_print("EOF while reading .seq");
                return 0;
            }
            if (image_png_read(path, frame))
                return 1;
            console_printf("Can't read %.900s", path);
            return 0;
        }
    }
    console_printf("Error reading .seq frame %d", index);
    return 0;
}

// The counts and the sequence; every frame number is checked against the
// frame count so that no later step can index outside the frames.
static int read_sequence(image_input& in, texture_anim* a, long long* frame_count)
{
    long long length, frames, ticks, loop;
    if (!image_input_number(in, &length) || !image_input_number(in, &frames) || !image_input_number(in, &ticks) ||
        !image_input_number(in, &loop))
        return 0;
    if (length < 1 || length > seq_max_length || frames < 1 || frames > seq_max_frames ||
        ticks < 1 || ticks > INT32_MAX)
        return 0;
    a->frame_ticks = int(ticks);
    a->loop = loop != 0;
    a->seq.resize(size_t(length));
    for (int& f : a->seq) {
        long long v;
        if (!image_input_number(in, &v) || v < 0 || v >= frames)
            return 0;
        f = int(v);
    }
    *frame_count = frames;
    return 1;
}

static int frames_match(const std::vector<mip_image>& frames)
{
    for (const mip_image& f : frames) {
        if (f.width != frames[0].width || f.height != frames[0].height) {
            console_print("Width/height mismatch reading .seq");
            return 0;
        }
        if (f.channels != frames[0].channels) {
            console_print("Depth mismatch reading .seq");
            return 0;
        }
    }
    return 1;
}

// The frames of one animation hold no more than the largest single
// picture. Every frame must match frame 0, so the frames still to come are
// counted at its size: many PNG lines naming one large picture are refused
// before they are read.
static bool frames_fit(size_t total, const mip_image& first, long long frames_left)
{
    size_t limit = mip_chain_pixels(image_max_side, image_max_side) * 4;
    return total <= limit && size_t(frames_left) * first.pixels.size() <= limit - total;
}

static unsigned anim_read(image_input& in, int repeat_s, int repeat_t)
{
    texture_anim a;
    long long frame_count;
    if (!read_sequence(in, &a, &frame_count)) {
        console_print("Error reading .seq");
        return 0;
    }
    a.frames.resize(size_t(frame_count));
    size_t total = 0;
    for (int i = 0; i < int(frame_count); ++i) {
        if (!read_frame(in, i, &a.frames[size_t(i)]))
            return 0;
        total += a.frames[size_t(i)].pixels.size();
        if (!frames_fit(total, a.frames[0], frame_count - 1 - i)) {
            console_print("Error reading .seq");
            return 0;
        }
    }
    if (!frames_match(a.frames))
        return 0;
    a.current_frame = a.seq[0];
    const mip_image& first = a.frames[size_t(a.current_frame)];
    a.tid = tex_upload(first.pixels, first.width, first.height, first.channels, repeat_s, repeat_t);
    animations.push_back(std::move(a));
    return animations.back().tid;
}

unsigned anim_load(image_input& in, int repeat_s, int repeat_t)
{
    try {
        return anim_read(in, repeat_s, repeat_t);
    } catch (const std::bad_alloc&) {
        util_fatal_out_of_memory();
    }
}

void anim_purge(bool (*cached)(unsigned tid))
{
    for (size_t i = animations.size(); i-- > 0;) {
        if (cached(animations[i].tid))
            continue;
        debug_printf("deleting anim %d for tid %u", int(i), animations[i].tid);
        animations.erase(animations.begin() + ptrdiff_t(i));
    }
}

static void show_frame(texture_anim& a, int f)
{
    const mip_image& frame = a.frames[size_t(f)];
    GLenum format = frame.channels == 4 ? GL_RGBA : GL_RGB;
    glBindTexture(GL_TEXTURE_2D, a.tid);
    const uint8_t* level = frame.pixels.data();
    for (int i = 0, w = frame.width, h = frame.height;; ++i) {
        glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, w, h, format, GL_UNSIGNED_BYTE, level);
        level += mip_level_bytes(w, h, frame.channels);
        if (w == 1 && h == 1)
            break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    a.current_frame = f;
}

void tex_animate(int now_ticks)
{
    if (now_ticks < 0)
        return;
    for (texture_anim& a : animations) {
        if (a.stopped)
            continue;
        long long k = std::max(0LL, (long long)now_ticks - a.start_tick) / a.frame_ticks;
        long long length = (long long)a.seq.size();
        k = a.loop ? k % length : std::min(k, length - 1);
        int f = a.seq[size_t(k)];
        if (f != a.current_frame)
            show_frame(a, f);
    }
}

static texture_anim* find_anim(unsigned tid)
{
    for (texture_anim& a : animations)
        if (a.tid == tid)
            return &a;
    return nullptr;
}

void tex_anim_start(unsigned tid, int now_ticks)
{
    if (texture_anim* a = find_anim(tid)) {
        a->start_tick = now_ticks;
        a->stopped = 0;
    }
}

void tex_anim_stop(unsigned tid)
{
    if (texture_anim* a = find_anim(tid))
        a->stopped = 1;
}
