// A bike's engine heard through its voice: the update reads the engine and
// places the voice from the frame body.
#include "bike/sound/engine_sound.h"

#include "bike/bike_fixture.h"
#include "bike/physics/bike_engine.h"
#include "bike/physics/bike_setup.h"
#include "platform/audio/audio.h"
#include "platform/log/options.h"

#include <gtest/gtest.h>

namespace {

struct EngineUpdate : BikeTest {};

TEST_F(EngineUpdate, Crf250AtRestWritesItsFirstBatchAndIsPlaced)
{
    unsetenv("BRAM_OPTIONS");
    opt_test_reset();
    audio_handle* audio = audio_open_readback(nullptr, 88320, 690);
    ASSERT_NE(audio, nullptr);
    bike_ptr b = bike_make("crf250(2009)");
    ASSERT_TRUE(b);
    bike_set_throttle(b.get(), 1);
    EXPECT_EQ(bike_get_rpm(b.get()), 0);
    EXPECT_EQ(bike_engine_torque(b.get()), 5);

    auto r = std::make_unique<engine_sound>();
    engine_voice_init(r.get(), audio, b.get());
    ASSERT_NE(r->voice, nullptr);
    EXPECT_EQ(r->params, &engine_four_stroke());
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    engine_listener at_bike{{float(p[0]), float(p[1]), float(p[2])}, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    engine_sound_update(b.get(), r.get(), 1, at_bike);
    EXPECT_EQ(r->write_index, 19845);
    EXPECT_FLOAT_EQ(r->firing_rate, 20);
    EXPECT_EQ(r->misfire, 0);
    // Right at the listener, full volume: the first block already carries
    // the silence the voice started with, centred.
    const unsigned char* block = audio_read(audio);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], block[1]);
    engine_voice_free(r.get());
    audio_close(audio);
}

}  // namespace
