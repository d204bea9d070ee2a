// Each skin choice keeps a pair of parallel lists: the pooled data paths
// (null for the default skin) and the names shown as its options. The
// lists live for the whole run and are rebuilt in place.
#include "game/settings/skin_choices.h"

#include "foundation/files/skins.h"
#include "game/settings/settings.h"

#include <array>
#include <span>

namespace {

struct skin_list {
    menu_choice* choice;
    const char* prefix;  // null: the chosen bike's prefix
    growable_array<const char*> paths;
    growable_array<const char*> names;
};

std::array<skin_list, 4> skin_lists = {{
    {&settings.rider_texture, "rider_body-", {}, {}},
    {&settings.head_texture, "rider_head-", {}, {}},
    {&settings.bike_texture, nullptr, {}, {}},
    {&settings.wheel_texture, "wheels-", {}, {}},
}};

void skin_list_build(skin_list& l)
{
    const char* prefix = l.prefix;
    if (!prefix) {
        int bike = settings.bike.current;
        prefix = bike >= 0 && bike < bike_model_count ? bike_skin_prefixes[size_t(bike)] : "";
    }
    skin_list_variants(l.paths, l.names, prefix);
    settings_set_options(l.choice, std::span<const char* const>(l.names.data, size_t(l.names.count)));
}

}  // namespace

void settings_skin_choices_build()
{
    for (skin_list& l : skin_lists)
        skin_list_build(l);
}

void settings_skin_choices_build_bike()
{
    for (skin_list& l : skin_lists)
        if (l.choice == &settings.bike_texture)
            skin_list_build(l);
}

const char* settings_skin_path(const menu_choice& c)
{
    for (const skin_list& l : skin_lists)
        if (l.choice == &c && c.current >= 0 && c.current < l.paths.count)
            return l.paths[c.current];
    return nullptr;
}
