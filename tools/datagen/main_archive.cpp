// The main archive holds what every run needs: the three fonts, the
// instrument pictures and the title card, then a padding member that keeps
// the archive past the mebibyte that the start-up check hashes. Nothing in
// it is zlib-compressed, so its bytes (and digest) do not depend on the
// zlib release.
#include "datagen.h"

std::vector<dg_file> main_archive_members(const glyph_font& f)
{
    std::vector<dg_file> m;
    m.push_back(font_main_picture(f));
    m.push_back(font_digits_picture(f, false));
    m.push_back(font_digits_picture(f, true));
    m.push_back(title_picture(f));
    m.push_back(hud_tach_picture(f));
    m.push_back(hud_shifter_picture(f));
    m.push_back(hud_pitboard_picture(f));
    size_t total = 0;
    for (const dg_file& d : m)
        total += d.bytes.size() + d.name.size() + 16;
    size_t pad = total + 4096 < main_archive_min_size ? main_archive_min_size - total : 4096;
    dg_file padding{"padding.bin", std::vector<uint8_t>(pad)};
    dg_rng rng(1);
    for (uint8_t& b : padding.bytes)
        b = (uint8_t)(rng.next() >> 24);
    m.push_back(std::move(padding));
    return m;
}

dg_file main_archive(const glyph_font& f)
{
    return {"zzzz.saf", archive_build(main_archive_members(f))};
}
