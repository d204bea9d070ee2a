/*
 * Builds the whole generated data set in memory as named byte buffers, then writes it under an
 * output directory. The run opens the font first, collects the files from each generator into one
 * list and stores them in that order. Results are 1 for success and 0 for failure.
 */
#include "datagen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

static int write_file(const fs::path& root, const dg_file& f)
{
    fs::path p = root / f.name;
    std::error_code ec;
    // The error code is dropped: if the directory is still missing, opening the file fails and the
    // check below reports it.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write((const char*)f.bytes.data(), (std::streamsize)f.bytes.size());
    if (!out) {
        std::fprintf(stderr, "datagen: can't write '%s'\n", p.c_str());
        return 0;
    }
    return 1;
}

std::vector<dg_file> datagen_all(const glyph_font& face)
{
    std::vector<dg_file> files;
    files.push_back(main_archive(face));
    for (dg_file& f : shared_assets(face))
        files.push_back(std::move(f));
    for (dg_file& f : track_pinegully(face))
        files.push_back(std::move(f));
    for (dg_file& f : bike_shapes())
        files.push_back(std::move(f));
    for (dg_file& f : bike_models())
        files.push_back(std::move(f));
    for (dg_file& f : rider_models())
        files.push_back(std::move(f));
    for (dg_file& f : bike_textures())
        files.push_back(std::move(f));
    files.push_back(series_pinegully());
    return files;
}

int datagen_write(const std::string& out_dir, const std::vector<dg_file>& files)
{
    // Stops at the first failure, leaving the files already written in place.
    for (const dg_file& f : files)
        if (!write_file(out_dir, f))
            return 0;
    return 1;
}

int datagen_run(const std::string& out_dir, const std::string& font_path)
{
    glyph_font_ptr face = glyph_font_open(font_path);
    // A null face ends the run with 0 before anything is generated.
    return face && datagen_write(out_dir, datagen_all(*face));
}
