// The sample-data generator: each file of this folder makes one kind of
// output; main.cpp writes them into the data folder.
#pragma once

#include "archive.h"
#include "glyphs.h"

#include <cstdint>
#include <string>
#include <vector>

// A generated file: its data name (relative to the data folder) and bytes.
using dg_file = archive_member;

// Font pictures, marker colour at (0, 0).
constexpr uint8_t font_marker[4] = {255, 0, 255, 255};
dg_file font_main_picture(const glyph_font& f);
dg_file font_digits_picture(const glyph_font& f, bool condensed);

// Instrument pictures and the title card.
dg_file hud_tach_picture(const glyph_font& f);
dg_file hud_shifter_picture(const glyph_font& f);
dg_file hud_pitboard_picture(const glyph_font& f);
dg_file title_picture(const glyph_font& f);

// The main archive "zzzz.saf", padded past one mebibyte.
constexpr size_t main_archive_min_size = 1048576 + 65536;
std::vector<dg_file> main_archive_members(const glyph_font& f);
dg_file main_archive(const glyph_font& f);

// Shared assets that every track's load names.
std::vector<dg_file> shared_assets(const glyph_font& f);

// Ground tiles and "tileinfo" of a track folder.
std::vector<dg_file> track_tiles(const std::string& folder);

// Objects, lighting, decals and the map of the sample track's folder.
constexpr int start_gate_count = 20;
std::vector<dg_file> track_objects(const glyph_font& f, const std::string& folder);

// The sample track "pinegully" (files named "pinegully/...").
std::vector<dg_file> track_pinegully(const glyph_font& f);

// The bikes' and rider's collision shapes (".shp" beside the shared assets).
std::vector<dg_file> bike_shapes();

// Bike and wheel models of every make, with their level-of-detail files.
std::vector<dg_file> bike_models();
// The rider's skinned body, first-person body, back plate and head.
std::vector<dg_file> rider_models();
// Their pictures: bike textures and skins per make, wheels, rider and
// helmet, with normal and specular maps.
std::vector<dg_file> bike_textures();

// The robots' racing lines of the sample track, per skill level.
std::vector<dg_file> racing_lines(const std::string& folder);

// The sample points series "pinegully.series".
dg_file series_pinegully();

// Fixtures for tests (flat track, track without gates, damaged files).
std::vector<dg_file> test_fixtures();
// The editor's fixture track "edtest".
std::vector<dg_file> fixture_edtest();
// Demo files, good and damaged, among the test fixtures.
std::vector<dg_file> demo_fixtures();

// Everything above, and writing it all below a data folder.
std::vector<dg_file> datagen_all(const glyph_font& f);
int datagen_run(const std::string& out_dir, const std::string& font_path);
int datagen_write(const std::string& out_dir, const std::vector<dg_file>& files);

// Small seeded generator for everything that looks random.
struct dg_rng {
    uint64_t state;
    explicit dg_rng(uint64_t seed) : state(seed * 2862933555777941757ull + 3037000493ull) {}
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        uint32_t x = (uint32_t)(((state >> 18) ^ state) >> 27);
        uint32_t r = (uint32_t)(state >> 59);
        return (x >> r) | (x << ((32 - r) & 31));
    }
    double uniform() { return next() / 4294967296.0; }
};
