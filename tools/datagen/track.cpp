#include "datagen.h"

std::vector<dg_file> track_pinegully(const glyph_font&)
{
    return {};
}
