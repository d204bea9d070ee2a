/*
 * Flaggers, read from the track's "flaggers" file: the start flagger line
 * and up to five textures, the lap board line and up to four, then any
 * number of checkpoint flagger lines, each with a normal and an alert
 * texture. A texture list ends at the first word that is not a texture: a
 * word starting with "[" opens the next line and is left for it, so a
 * short list never swallows what follows. Gate indices are clamped to the
 * current timing, so each is -1 or names an existing gate.
 */
#include "track/objects/flagger.h"

#include "foundation/files/scan.h"
#include "foundation/image/texture.h"
#include "track/objects/billboard.h"
#include "track/objects/object_arrays.h"
#include "track/objects/timing.h"

#include <algorithm>

start_flagger track_start_flagger;
lap_board track_lap_board;
growable_array<flagger> flaggers;

namespace {

constexpr int word_size = 1024;

// The next word as a texture name, or 0 when there is none or it starts
// with "[" (left unread for the next line's format).
int read_texture(data_file* f, char (&word)[word_size])
{
    word[0] = 0;
    if (file_scanf(f, " %1[^[ \t\n\r\v\f]", word) != 1)
        return 0;
    file_scanf(f, "%1022[^ \t\n\r\v\f]", word + 1);  // nothing more for a one-letter word
    return 1;
}

// A billboard for the first texture of a list, then up to `more` further
// texture ids. 0 when the list has no first texture.
template <size_t n>
int read_textures(data_file* f, const float at[3], float height, float aspect, int* board,
                  std::array<unsigned, n>& textures)
{
    char word[word_size];
    if (!read_texture(f, word))
        return 0;
    *board = track_add_billboard(at[0], at[1], at[2], height, aspect, word);
    textures[0] = tex_load(word);
    for (size_t i = 1; i < n; i++) {
        if (!read_texture(f, word))
            break;
        textures[i] = tex_load(word);
    }
    return 1;
}

int clamp_gate(int g)
{
    return g < -1 ? -1 : std::min(g, timing.gate_count - 1);
}

int read_checkpoint_flagger(data_file* f)
{
    float at[3], height, aspect;
    flagger k{};
    if (file_scanf(f, " [ %f %f %f ] %f %f %d %d %d %d", &at[0], &at[1], &at[2], &height, &aspect,
                   &k.gates[0], &k.gates[1], &k.gates[2], &k.gates[3]) != 9)
        return 0;
    for (int& g : k.gates)
        g = clamp_gate(g);
    char word[word_size];
    if (!read_texture(f, word))
        return 0;
    k.billboard = track_add_billboard(at[0], at[1], at[2], height, aspect, word);
    k.normal_texture = tex_load(word);
    if (!read_texture(f, word))
        return 0;
    k.alert_texture = tex_load(word);
    array_append(flaggers, k);  // dropped when the array cannot grow; its billboard stays
    return 1;
}

void read_flaggers(data_file* f)
{
    start_flagger& s = track_start_flagger;
    float height, aspect;
    if (file_scanf(f, " [ %f %f %f ] [ %f %f %f ] %f %f %f ", &s.a[0], &s.a[1], &s.a[2], &s.b[0],
                   &s.b[1], &s.b[2], &height, &aspect, &s.walk_time) != 9)
        return;
    if (!read_textures(f, s.a.data(), height, aspect, &s.billboard, s.textures))
        return;

    float at[3];
    if (file_scanf(f, " [ %f %f %f ] %f %f ", &at[0], &at[1], &at[2], &height, &aspect) != 5)
        return;
    if (!read_textures(f, at, height, aspect, &track_lap_board.billboard, track_lap_board.textures))
        return;

    while (read_checkpoint_flagger(f)) {
    }
}

}  // namespace

void track_load_flaggers(const char* path)
{
    track_start_flagger = {};
    track_start_flagger.walk_time = 1.0f;
    track_start_flagger.billboard = -1;
    track_lap_board = {};
    track_lap_board.billboard = -1;
    file_handle f(file_open(path, "rb"));
    if (f)
        read_flaggers(f.get());
}

void flaggers_create()
{
    array_init(flaggers);
}

void flaggers_free()
{
    object_array_release(flaggers);
}
