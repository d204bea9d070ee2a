// The software mixer is integer code: every case checks the output bytes.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Builds a sample buffer from (count, value) runs: {{4, 160}, {4, 100}} gives four bytes of 160,
// then four of 100. Counts must not be negative, since the cast to size_t would make them huge.
bytes repeat(std::initializer_list<std::pair<int, uint8_t>> runs)
{
    bytes b;
    for (auto [count, value] : runs)
        b.insert(b.end(), size_t(count), value);
    return b;
}

// One mixer output with the voices a case makes, freed at the end.
struct mix_rig {
    mixer_output out;
    bytes buffer;
    std::vector<mixer_voice*> voices;

    mix_rig(int rate, int frames, int stereo, int limit)
    {
        // EXPECT, because gtest's ASSERT macros cannot be used in a constructor; a failed init is
        // reported and the case goes on.
        EXPECT_TRUE(mixer_output_init(&out, rate, frames, stereo, limit));
        // A stereo frame takes two bytes, left then right. The mixer writes into this buffer
        // through out.out, which is how render() can return it, so a test that resizes the buffer
        // must assign out.out again.
        buffer.assign(size_t(frames) * (stereo ? 2 : 1), 0);
        out.out = buffer;
    }
    ~mix_rig()
    {
        // The body runs before the members are destroyed, so the voices go while their output
        // still exists. A test that frees a voice itself must take it out of the list, or it would
        // be freed twice.
        for (mixer_voice* v : voices)
            mixer_sound_free(v);
    }
    mixer_voice* add(const bytes& samples, int rate = 0)
    {
        // Rate 0 stands for the output's own rate, and the samples are stored as given.
        mixer_voice* v = mixer_sound_new(&out, int(samples.size()), samples.data(), rate);
        EXPECT_NE(v, nullptr);
        voices.push_back(v);
        return v;
    }
    mixer_voice* play(const bytes& samples, int volume, int pan, int loop)
    {
        // Level, pan and loop are set before the start, since a level change on a sounding voice
        // waits for its wave to reach the midpoint.
        mixer_voice* v = add(samples);
        mixer_set_volume(v, volume);
        mixer_set_pan(v, pan);
        mixer_set_loop(v, loop);
        mixer_play(v);
        return v;
    }
    bytes render()
    {
        mixer_render(&out);
        return buffer;
    }
};

// An entry is the byte's distance from 128, brought one nearer to zero, times level / 32, with the
// fraction dropped. Bytes 127 to 129 thus give 0, and the two ends differ: at level 31, byte 255
// gives 126 * 31 / 32 = 122 but byte 0 gives -(127 * 31 / 32) = -123.
TEST(mixer_table, rows_follow_the_loudness_rule)
{
    for (int level = 1; level < 32; level++) {
        EXPECT_EQ(mixer_volume_entry(level, 128), 0);
        EXPECT_EQ(mixer_volume_entry(level, 129), 0);
        EXPECT_EQ(mixer_volume_entry(level, 127), 0);
        EXPECT_EQ(mixer_volume_entry(level, 255), 126 * level / 32);
        EXPECT_EQ(mixer_volume_entry(level, 0), -(127 * level / 32));
    }
    EXPECT_EQ(mixer_volume_entry(31, 200), 68);   // (72 - 1) * 31 / 32
    EXPECT_EQ(mixer_volume_entry(31, 60), -64);   // -(68 - 1) * 31 / 32
}

// Each case gets a rig of its own, to which setup adds the voices. The whole block is compared, so
// expected must hold frames bytes in mono and twice that in stereo.
struct render_case {
    const char* name;
    int stereo;
    int frames;
    int limit;
    std::function<void(mix_rig&)> setup;
    bytes expected;   // the second block when warm is set, else the first
    // For a case that must also hold once the voice is under way, with no restart pending.
    bool warm = false;
};

// Cases print as their names (in test listings too).
void PrintTo(const render_case& c, std::ostream* os)
{
    *os << c.name;
}

// At 100 samples it outlasts the blocks of the cases that use it (two of 8 frames at most), so no
// wrap or end shows in their bytes.
const bytes full = bytes(100, 255);

// An expected byte is 128 plus the table entries of the voices that sound, held to 0..255. In
// mono, volume 0x7fff means level 31, 0x4000 level 15 and 0x2000 level 7, so one full-volume voice
// of byte 255 gives 128 + 122 = 250.
const render_case render_cases[] = {
    {"silence_stereo", 1, 8, 16, [](mix_rig&) {}, bytes(16, 0x80)},
    {"silence_mono", 0, 8, 16, [](mix_rig&) {}, bytes(8, 0x80)},
    // Full scale at the centre: level 15 each side, 126 * 15 / 32 = 59.
    {"loop_centre", 1, 8, 16, [](mix_rig& r) { r.play(full, 0x7fff, 0, 1); }, bytes(16, 187)},
    {"loop_centre_later_block", 1, 8, 16, [](mix_rig& r) { r.play(full, 0x7fff, 0, 1); },
     bytes(16, 187), true},
    // Hard pans put level 31 on one side: 126 * 31 / 32 = 122.
    {"pan_left", 1, 4, 16, [](mix_rig& r) { r.play(full, 0x7fff, -0x8000, 1); },
     {250, 128, 250, 128, 250, 128, 250, 128}},
    {"pan_right", 1, 4, 16, [](mix_rig& r) { r.play(full, 0x7fff, 0x7fff, 1); },
     {128, 250, 128, 250, 128, 250, 128, 250}},
    {"pan_below_range_is_left", 1, 2, 16, [](mix_rig& r) { r.play(full, 0x7fff, -0x9000, 1); },
     {250, 128, 250, 128}},
    {"mono_ignores_pan", 0, 4, 16, [](mix_rig& r) { r.play(full, 0x7fff, 0x7fff, 1); },
     bytes(4, 250)},
    {"volume_clamped", 0, 4, 16, [](mix_rig& r) { r.play(full, 0x9000, 0, 1); }, bytes(4, 250)},
    // 4 bytes at 11025 Hz on 22050 Hz: each stored twice. A looping voice
    // skips its last sample when it wraps inside a block.
    {"resample_11025_loop", 0, 8, 16,
     [](mix_rig& r) {
         // Stored as 255 255 0 0 200 200 60 60. The first seven output bytes read indexes 0 to 6,
         // then index 7 is skipped and the eighth reads index 0 again: 250, not 64.
         mixer_voice* v = r.add({255, 0, 200, 60}, 11025);
         mixer_set_loop(v, 1);
         mixer_play(v);
     },
     {250, 250, 5, 5, 196, 196, 64, 250}},
    {"resample_11025_one_shot", 0, 8, 16,
     [](mix_rig& r) { mixer_play(r.add({255, 0, 200, 60}, 11025)); },
     {250, 250, 5, 5, 196, 196, 64, 128}},
    {"twice_the_rate_plays_every_second_byte", 0, 4, 16,
     [](mix_rig& r) {
         // The position moves two samples a frame and reads indexes 0, 2, 4 and 6. A 1 read by
         // mistake would come out as 6.
         mixer_voice* v = r.add({255, 1, 0, 1, 200, 1, 60, 1, 255, 1});
         mixer_set_rate(v, 2 * 22050);
         mixer_play(v);
     },
     {250, 5, 196, 64}},
    // Byte 160 gives 30, 14 and 6 at levels 31, 15 and 7: the two loudest
    // of three voices sound under a limit of 2, whatever the order made.
    {"voice_limit_loudest", 0, 2, 2,
     [](mix_rig& r) {
         // The two loudest give 128 + 30 + 14 = 172; keeping the first two made would give 164.
         r.play(bytes(50, 160), 0x2000, 0, 1);
         r.play(bytes(50, 160), 0x7fff, 0, 1);
         r.play(bytes(50, 160), 0x4000, 0, 1);
     },
     {172, 172}},
    {"voice_limit_all", 0, 2, 3,
     [](mix_rig& r) {
         // With room for all three the sum is 128 + 6 + 30 + 14 = 178.
         r.play(bytes(50, 160), 0x2000, 0, 1);
         r.play(bytes(50, 160), 0x7fff, 0, 1);
         r.play(bytes(50, 160), 0x4000, 0, 1);
     },
     {178, 178}},
    // Twenty stereo voices at level 15, byte 136 giving 3: the first 16
    // nodes walked (eight voices, both sides) sound.
    {"twenty_stereo_voices_limit_16", 1, 2, 16,
     [](mix_rig& r) {
         // The limit counts a stereo voice once for each side: 128 + 8 * 3 = 152, where all twenty
         // would give 188.
         for (int k = 0; k < 20; k++)
             r.play(bytes(50, 136), 0x7fff, 0, 1);
     },
     {152, 152, 152, 152}},
    {"level_zero_never_sounds", 0, 4, 16, [](mix_rig& r) { r.play(full, 0, 0, 1); },
     bytes(4, 128)},
    {"clipped_at_255", 0, 2, 16,
     [](mix_rig& r) {
         // The sum is 128 + 2 * 122 = 372; cut to a byte without the clip it would wrap to 116.
         r.play(full, 0x7fff, 0, 1);
         r.play(full, 0x7fff, 0, 1);
     },
     {255, 255}},
    {"clipped_at_0", 0, 2, 16,
     [](mix_rig& r) {
         // The sum is 128 - 2 * 123 = -118, held at 0.
         r.play(bytes(10, 0), 0x7fff, 0, 1);
         r.play(bytes(10, 0), 0x7fff, 0, 1);
     },
     {0, 0}},
    // A long sound at the readback rate: (length - 1) x rate passes 2^32.
    {"long_sound_at_88320", 0, 690, 16, [](mix_rig& r) { r.play(bytes(100000, 255), 0x7fff, 0, 0); },
     bytes(690, 250)},
};

class mixer_render_cases : public testing::TestWithParam<render_case> {};

TEST_P(mixer_render_cases, bytes_match)
{
    const render_case& c = GetParam();
    // The frame count doubles as the mark of the readback case, so another case with 690 frames
    // would get that rate too.
    const int rate = c.frames == 690 ? 88320 : 22050;
    mix_rig r(rate, c.frames, c.stereo, c.limit);
    c.setup(r);
    bytes got = r.render();
    if (c.warm)
        got = r.render();
    EXPECT_EQ(got, c.expected);
}

// gtest takes only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(all, mixer_render_cases, testing::ValuesIn(render_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(mixer, new_sound_resamples_and_refuses_empty_results)
{
    mix_rig r(22050, 4, 0, 16);
    bytes src(1000);
    // Neighbouring bytes differ by 7 (mod 256), so reading the wrong source sample shows.
    for (size_t k = 0; k < src.size(); k++)
        src[k] = uint8_t(k * 7);
    mixer_voice* v = r.add(src, 11025);
    ASSERT_EQ(v->block->samples.size(), 2000u);
    for (size_t k = 0; k < 2000; k++)
        ASSERT_EQ(v->block->samples[k], src[k / 2]) << k;

    const uint8_t one = 200;
    // Called directly, because add() would report a null voice as a failure.
    EXPECT_EQ(mixer_sound_new(&r.out, 0, &one, 0), nullptr);
    EXPECT_EQ(mixer_sound_new(&r.out, -5, &one, 0), nullptr);
    EXPECT_EQ(mixer_sound_new(&r.out, 1, &one, 44100), nullptr);   // rounds to no sample
    EXPECT_EQ(mixer_sound_new(&r.out, 1, &one, -1), nullptr);

    mix_rig fast(88320, 4, 1, 16);
    bytes big(100000, 128);
    mixer_voice* b = fast.add(big, 44100);   // 100000 x 88320 passes 2^32
    // 100000 * 88320 / 44100 = 200272.1, with the fraction dropped.
    EXPECT_EQ(b->block->samples.size(), 200272u);
}

TEST(mixer, level_changes_wait_for_the_midpoint)
{
    mix_rig r(22050, 2, 0, 16);
    // The wave crosses the midpoint at samples 4, 8 and 12; the first block reads samples 0 and 1.
    mixer_voice* v = r.play(repeat({{4, 160}, {4, 100}, {4, 160}, {4, 100}}), 0x4000, 0, 1);
    EXPECT_EQ(r.render(), (bytes{142, 142}));   // level 15: 31 * 15 / 32 = 14
    mixer_set_volume(v, 0x7fff);
    // A longer block needs the frame count, the output buffer, the mixer's view of it and the mix
    // buffer changed together. The next render reads samples 2 to 7.
    r.out.samples_per_block = 6;
    r.buffer.assign(6, 0);
    r.out.out = r.buffer;
    r.out.mix_left.assign(6, 0);
    // Level 15 until the wave drops below 128, then level 31: 100 gives -26.
    EXPECT_EQ(r.render(), (bytes{142, 142, 102, 102, 102, 102}));
}

TEST(mixer, stop_fades_at_the_midpoint_and_frees_the_voice)
{
    mix_rig r(22050, 2, 0, 16);
    mixer_voice* v = r.play(repeat({{4, 160}, {4, 100}, {2, 160}}), 0x7fff, 0, 1);
    EXPECT_EQ(r.render(), (bytes{158, 158}));
    EXPECT_EQ(mixer_get_position(v), 2);
    mixer_stop(v);
    EXPECT_EQ(r.render(), (bytes{158, 158}));   // still above the midpoint
    // Sample 4 is the first below the midpoint, so the voice ends there and the block is silent
    // from its first byte.
    EXPECT_EQ(r.render(), (bytes{128, 128}));
    EXPECT_EQ(v->flags & mixer_playing, 0);
    EXPECT_EQ(mixer_get_position(v), 0);
    // A mono voice at full volume is linked in the left list of level 31; once ended it must be
    // unlinked.
    EXPECT_EQ(r.out.left_lists[31], nullptr);
}

TEST(mixer, one_shot_ends_and_reads_position_zero)
{
    mix_rig r(22050, 16, 0, 16);
    mixer_voice* v = r.play(bytes(10, 255), 0x7fff, 0, 0);
    EXPECT_EQ(mixer_get_position(v), 0);   // restart pending
    // The last sample is not played, so ten samples sound for nine frames.
    EXPECT_EQ(r.render(), repeat({{9, 250}, {7, 128}}));
    EXPECT_EQ(mixer_get_position(v), 0);
    EXPECT_EQ(v->flags & mixer_playing, 0);
    EXPECT_EQ(r.render(), bytes(16, 128));
    mixer_play(v);   // may be played again
    EXPECT_EQ(r.render(), repeat({{9, 250}, {7, 128}}));
}

TEST(mixer, positions_advance_by_the_rate)
{
    struct {
        int volume, loop, rate, frames, blocks, position;
    } cases[] = {
        {0x7fff, 1, 22050, 16, 1, 16},
        {0x7fff, 1, 22050, 16, 3, 48},
        {0x7fff, 1, 22050, 64, 2, 29},   // the wrap skips sample 99
        {0, 1, 22050, 16, 1, 16},        // silent voices keep time
        {0, 1, 22050, 64, 2, 28},        // (64 + 64) mod 100
        {0x7fff, 1, 44100, 16, 1, 32},
        {0, 0, 22050, 64, 2, 0},                      // a silent one-shot ends too
    };
    for (const auto& c : cases) {
        mix_rig r(22050, c.frames, 0, 16);
        mixer_voice* v = r.play(bytes(100, 255), c.volume, 0, c.loop);
        mixer_set_rate(v, c.rate);
        for (int k = 0; k < c.blocks; k++)
            r.render();
        EXPECT_EQ(mixer_get_position(v), c.position)
            << c.volume << " " << c.rate << " " << c.frames << " " << c.blocks;
    }
}

TEST(mixer, rate_below_one_is_refused)
{
    mix_rig r(22050, 8, 0, 16);
    mixer_voice* v = r.play(full, 0x7fff, 0, 1);
    EXPECT_EQ(mixer_set_rate(v, 0), 0);
    EXPECT_EQ(mixer_set_rate(v, -100), 0);
    EXPECT_EQ(v->rate, 22050);
    EXPECT_EQ(r.render(), bytes(8, 250));
}

TEST(mixer, a_sound_too_short_for_its_rate_does_not_hang)
{
    // A lap leaves out the last sample, so a loop of one sample has nothing to play, and the
    // search for the next sample must give up rather than wrap for ever.
    mix_rig r(22050, 8, 0, 16);
    r.play({255}, 0x7fff, 0, 1);
    EXPECT_EQ(r.render(), bytes(8, 128));
    mixer_voice* w = r.play({255, 255}, 0x7fff, 0, 1);
    // Four samples a frame is a step longer than the whole sound. The first voice is still in the
    // rig and must stay silent too.
    mixer_set_rate(w, 22050 * 4);
    EXPECT_EQ(r.render(), bytes(8, 128));
}

TEST(mixer, clones_share_one_block)
{
    mix_rig r(22050, 4, 0, 16);
    mixer_voice* a = r.add(bytes(20, 128));
    // Set before cloning, as the clone takes over the flag.
    mixer_set_loop(a, 1);
    mixer_voice* b = mixer_sound_clone(a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->block.get(), b->block.get());
    EXPECT_EQ(a->block.use_count(), 2);
    EXPECT_EQ(b->flags & mixer_loop, mixer_loop);

    const bytes loud(20, 255);
    mixer_sound_write(b, 20, loud.data(), 0);   // heard through the original
    mixer_play(a);
    EXPECT_EQ(r.render(), bytes(4, 250));

    // A weak_ptr does not count as an owner, so the counts below are those of the voices alone.
    std::weak_ptr<pcm_block> block = a->block;
    mixer_sound_free(a);
    // The rig must not free the original again. The clone was not made by add(), so it is freed by
    // hand below.
    r.voices.clear();
    EXPECT_EQ(block.use_count(), 1);
    mixer_play(b);
    EXPECT_EQ(r.render(), bytes(4, 250));
    mixer_sound_free(b);
    EXPECT_TRUE(block.expired());
}

TEST(mixer, freeing_a_playing_voice_leaves_the_lists)
{
    mix_rig r(22050, 4, 1, 16);
    mixer_voice* a = r.play(full, 0x7fff, 0, 1);
    mixer_voice* b = r.play(full, 0x7fff, 0, 1);
    r.render();
    // Freed between blocks while linked on both sides. The remaining voice gives 128 + 59 = 187;
    // two would give 246.
    mixer_sound_free(a);
    r.voices = {b};
    EXPECT_EQ(r.render(), bytes(8, 187));
}

} // namespace
