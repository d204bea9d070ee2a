#pragma once
// The skin choices for the rider and bike graphics: every ".png" data name
// whose file part starts with a prefix such as "rider_body-".
#include "foundation/core/growable_array.h"

// Rebuilds the pair of lists: entry 0 is the default skin (path null, name
// "default"), then each matching data name in index order as the pooled
// path "@" + name and the pooled display name (file part without the
// prefix and ".png"). Names ending in "_norm.png" or "_spec.png" are maps,
// not skins.
void skin_list_variants(growable_array<const char*>& paths, growable_array<const char*>& names,
                        const char* prefix);
