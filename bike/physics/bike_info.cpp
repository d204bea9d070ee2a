/*
 * Bike model lookup and the set-up display values.
 *
 * The model table itself is constant data (bike_models.cpp), reached only
 * through bike_info_list, whose order is the order of every scan here and of
 * the menus' bike choices. A new bike always gets a record: a name that
 * matches no model exactly (case matters) falls back to the first model of
 * the same class, "125" or "250f", and the console says which one was taken.
 *
 * The display functions turn a set-up slider value into workshop units with
 * the same interpolation that sets the bike's own values, so the Bike Setup
 * pages show exactly what the bike uses.
 */
#include "bike/physics/bike_info.h"

#include "foundation/core/console.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const bike_info* first_containing(const char* pattern)
{
    for (const bike_info* b : bike_info_list)
        if (b && strstr(b->model_name, pattern))
            return b;
    return nullptr;
}

float range_at(const bike_range& r, float t)
{
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);  // a NaN becomes 0
    return r[0] + t * (r[1] - r[0]);
}

constexpr float feet_to_mm = 304.8f;

}  // namespace

const bike_info* bike_info_find(const char* model_name)
{
    if (!model_name)
        return nullptr;
    for (const bike_info* b : bike_info_list)
        if (b && strcmp(b->model_name, model_name) == 0)
            return b;
    return nullptr;
}

const bike_info* bike_info_lookup(const char* model_name)
{
    if (const bike_info* b = bike_info_find(model_name))
        return b;
    const char* asked = model_name ? model_name : "";
    const bike_info* b = first_containing(strstr(asked, "125") ? "125" : "250f");
    if (!b)
        b = bike_info_list[0];
    char message[96];
    snprintf(message, sizeof message, "bike info for '%.20s' not found using '%.20s' instead", asked,
             b->model_name);
    console_print(message);
    return b;
}

float bike_info_fork_spring_display(const bike_info& info, float t)
{
    return float(range_at(info.fork_spring_range, t) * 0.0007440819724087572);
}

float bike_info_fork_preload_display(const bike_info& info, float t)
{
    return range_at(info.fork_preload_range, t) * feet_to_mm;
}

float bike_info_fork_oil_level_display(const bike_info& info, float t)
{
    return range_at(info.fork_oil_range, t) * feet_to_mm;
}

float bike_info_shock_spring_display(const bike_info& info, float t)
{
    return float(range_at(info.shock_spring_range, t) * 0.0014881639448175144);
}

float bike_info_shock_preload_display(const bike_info& info, float t)
{
    return range_at(info.shock_preload_range, t) * feet_to_mm;
}

float bike_info_front_sprocket(const bike_info& info)
{
    return info.front_sprocket;
}

float bike_info_rear_sprocket(const bike_info& info)
{
    return info.rear_sprocket;
}
