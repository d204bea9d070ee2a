#include "foundation/shared/game_values.h"

double game_clock;
int debug_level;

int no_vertex_arrays;
int learn = 1;
float erode;

int roost_frequency = 250;
int texture_detail = 1;
int ground_texture_level = 1;
int ground_texture_size = 128;
float terrain_detail = 0.0025f;
float lod_bias = 0;
float lod_scale = 1;

int editor_enabled;
const char* track_folder;

static constexpr double default_fov = 110;
static constexpr double default_model_detail = 50;
const double* setting_fov = &default_fov;
const double* setting_model_detail = &default_model_detail;

float camera_position[3];
