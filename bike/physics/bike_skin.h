#pragma once
// Skins: a texture file named anything-NAME-rest picks the models
// base-NAME.qb to draw with it, and its own normal and specular maps.
#include "foundation/core/utilities.h"

struct model;

// The path itself when it is an "@" data name that stays inside the data
// folders, else null (no skin). Skin paths come from demos and the network.
const char* skin_path_checked(const char* path);

// base up to its last '.', the skin's "-NAME" (the text of its last path
// component from the first '-' to the second), then the extension; null
// when the base has no extension or the skin's last component has fewer
// than two '-'.
mem_string skin_model_variant_path(const char* base, const char* skin, const char* extension);

// The model to draw with the skin: the default model without a skin or
// without a variant, else the variant from the data folders or from the
// skin's own folder; the default is not tried once a variant exists.
// With warn set, a failure is told on the console.
model* skin_load_model(const char* default_path, const char* skin, int warn);

// The first of texture path and then alternative base, each with its
// extension replaced by "_norm" + ".seq", ".png", ".ppm", that loads; 0
// when none does or the GL cannot use one.
unsigned skin_load_normal_map(const char* texture_path, const char* alternative_base);
// The same with "_spec" (needs three texture units).
unsigned skin_load_specular_map(const char* texture_path, const char* alternative_base);
