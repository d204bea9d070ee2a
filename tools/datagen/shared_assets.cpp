#include "datagen.h"

std::vector<dg_file> shared_assets(const glyph_font&)
{
    return {};
}
