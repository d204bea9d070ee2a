// Independent readers for the generated files, written from the formats the
// game reads (not from the generator), so the checks catch generator faults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> read_bytes(const std::string& path);

struct saf_entry {
    std::string name;
    size_t offset, size;
};
// The archive directory; empty message on success.
std::string saf_parse(const std::vector<uint8_t>& bytes, std::vector<saf_entry>& out);

struct picture {
    int w = 0, h = 0, channels = 0, depth = 0;
    std::vector<uint8_t> px; // rows top-down; 16-bit samples high byte first
};
// Any PNG through libpng, as stored (no conversion).
bool png_decode(const std::vector<uint8_t>& bytes, picture& out);
// True when every IDAT deflate block of the PNG is a stored block.
bool png_stored_only(const std::vector<uint8_t>& bytes);
// Binary PPM/PGM ("P6"/"P5") with maximum value 255.
bool pnm_decode(const std::vector<uint8_t>& bytes, picture& out);

// Font cells cut at the marker pixels exactly as the game's font loader
// does: left, top, right, bottom in pixels, one per character.
struct font_cell {
    int x0, y0, x1, y1;
};
std::vector<font_cell> font_cut(const picture& rgba, int chars);
