/*
 * Changes slider and choice records in the shared settings table, runs the compute step and checks
 * the globals that the renderer and the roost take from it. The derived values do not follow a
 * slider by themselves: they change when a compute function is called, and roost density has one
 * of its own. Table and globals both outlive a test, so each test begins by resetting the
 * settings, and those that compute end by computing again from the defaults.
 */
#include "bike/physics/roost.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"
#include "track/terrain/detail.h"
#include "game/settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One change to the default settings and all the values expected after it, including those that
// the change must leave alone.
struct derived_case {
    const char* name;
    std::function<void()> set;
    float terrain_detail;
    int ground_texture_level, ground_texture_size;
    float lod_scale, lod_bias;
    int texture_detail, roost_frequency;
};

TEST(SettingsDerived, FromSliderSettings)
{
    settings_table& s = settings;
    // Below 50, model detail scales by a cube: 10 gives (2 - 10/50)^3 = 1.8^3 = 5.832. Above 50 it
    // falls in a straight line, so 60 gives 40/50 = 0.8 and 100 gives 0. The texture levels count
    // down from 10 and drop the fraction: 10 - 9.5 gives 0 and 10 - 3.7 gives 6.
    const derived_case cases[] = {
        {"defaults", [] {}, 0.0025f, 1, 128, 1, 0, 1, 250},
        {"model detail 0", [&] { s.model_detail.value = 0; }, 0.0025f, 1, 128, 8, 50, 1, 250},
        {"model detail 100", [&] { s.model_detail.value = 100; }, 0.0025f, 1, 128, 0, 0, 1, 250},
        {"model detail 10", [&] { s.model_detail.value = 10; }, 0.0025f, 1, 128, 5.832f, 50, 1, 250},
        {"model detail 20", [&] { s.model_detail.value = 20; }, 0.0025f, 1, 128, 4.096f, 25, 1, 250},
        {"model detail 60", [&] { s.model_detail.value = 60; }, 0.0025f, 1, 128, 0.8f, 0, 1, 250},
        {"ground levels 10", [&] { s.ground_texture_detail.value = 10; }, 0.0025f, 0, 128, 1, 0, 1, 250},
        {"ground levels 0", [&] { s.ground_texture_detail.value = 0; }, 0.0025f, 10, 128, 1, 0, 1, 250},
        {"ground levels 9.5", [&] { s.ground_texture_detail.value = 9.5; }, 0.0025f, 0, 128, 1, 0, 1, 250},
        {"ground resolution 32", [&] { s.ground_texture_dim.current = 0; }, 0.0025f, 1, 32, 1, 0, 1, 250},
        {"ground resolution 1024", [&] { s.ground_texture_dim.current = 5; }, 0.0025f, 1, 1024, 1, 0, 1, 250},
        {"ground detail 25", [&] { s.ground_detail.value = 25; }, 0.005f, 1, 128, 1, 0, 1, 250},
        {"model textures 0", [&] { s.model_texture_detail.value = 0; }, 0.0025f, 1, 128, 1, 0, 10, 250},
        {"model textures 3.7", [&] { s.model_texture_detail.value = 3.7; }, 0.0025f, 1, 128, 1, 0, 6, 250},
        {"roost 999.9", [&] { s.roost_density.value = 999.9; }, 0.0025f, 1, 128, 1, 0, 1, 999},
    };
    for (const derived_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a reset for each row the changes would add up, and a row would no longer test
        // its one setting.
        settings_test_reset();
        c.set();
        settings_compute_derived();
        EXPECT_FLOAT_EQ(terrain_detail, c.terrain_detail);
        EXPECT_EQ(ground_texture_level, c.ground_texture_level);
        EXPECT_EQ(ground_texture_size, c.ground_texture_size);
        EXPECT_FLOAT_EQ(lod_scale, c.lod_scale);
        EXPECT_FLOAT_EQ(lod_bias, c.lod_bias);
        EXPECT_EQ(texture_detail, c.texture_detail);
        EXPECT_EQ(roost_frequency, c.roost_frequency);
    }
    settings_test_reset();
    settings_compute_derived();
}

TEST(SettingsDerived, NoGroundDetailMeansInfiniteTolerance)
{
    settings_test_reset();
    settings.ground_detail.value = 0;
    settings_compute_derived();
    EXPECT_TRUE(std::isinf(terrain_detail));
    // isinf accepts either sign, so the sign is checked separately.
    EXPECT_GT(terrain_detail, 0);
    settings_test_reset();
    settings_compute_derived();
}

TEST(SettingsDerived, RoostDensityAloneIsRecomputedOnChange)
{
    settings_test_reset();
    settings_compute_derived();
    settings.roost_density.value = 40;
    // A full compute would now make lod_scale 8, as the table above shows. That it stays 1 proves
    // that the roost function touches only its own value.
    settings.model_detail.value = 0;
    settings_compute_roost_frequency();
    EXPECT_EQ(roost_frequency, 40);
    EXPECT_FLOAT_EQ(lod_scale, 1); // the others wait for the next start
    settings_test_reset();
    settings_compute_derived();
}

// The frame's projection takes the field of view from the record itself,
// so a change shows at the next frame without a recompute.
TEST(SettingsDerived, SlidersReadInPlaceKeepTheirChanges)
{
    settings_test_reset();
    EXPECT_EQ(settings.fov.value, 110);
    EXPECT_EQ(settings.model_detail.value, 50);
    settings_compute_derived();
    settings.fov.value = 90;
    settings.model_detail.value = 5;
    EXPECT_EQ(settings.fov.value, 90);
    EXPECT_EQ(settings.model_detail.value, 5);
    settings_test_reset();
}

} // namespace
