#include "datagen.h"

std::vector<dg_file> track_objects(const glyph_font&, const std::string&)
{
    return {};
}
