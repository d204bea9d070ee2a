// The render values that start-up derives once from the graphics settings,
// after the settings file and before the command line so that options
// override them. Single precision throughout, truncating toward zero.
#include "game/settings/settings.h"

#include "bike/physics/roost.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"
#include "track/terrain/detail.h"

#include <algorithm>
#include <cassert>

static int trunc_clamped_levels(double setting)
{
    return int(std::clamp(10.0f - float(setting), 0.0f, 10.0f));
}

void settings_compute_roost_frequency()
{
    roost_frequency = int(float(settings.roost_density.value));
}

void settings_compute_derived()
{
    terrain_detail = 0.125f / float(settings.ground_detail.value); // 0 gives infinity
    ground_texture_level = trunc_clamped_levels(settings.ground_texture_detail.value);
    assert(settings.ground_texture_dim.current >= 0 && settings.ground_texture_dim.current < 6);
    ground_texture_size = 32 << settings.ground_texture_dim.current;

    float detail = float(settings.model_detail.value);
    float w = std::clamp(100.0f - detail, 0.0f, 100.0f) * 0.02f;
    lod_scale = w <= 1.0f ? w : w * w * w;
    lod_bias = 50.0f - 50.0f * std::clamp((detail - 10.0f) * 0.05f, 0.0f, 1.0f);

    texture_detail = trunc_clamped_levels(settings.model_texture_detail.value);
    settings_compute_roost_frequency();
}
