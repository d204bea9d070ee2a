#include "game/shell.h"

volatile std::sig_atomic_t quit_requested;

bram_window* shell_window;
int active_video_mode;
std::vector<std::array<int, 2>> video_mode_sizes;
audio_handle* shell_audio;
data_file* record_audio_stream;
std::vector<track_entry> tracks;
std::vector<demo_entry> demos;
unsigned hud_tach_texture, hud_shifter_texture, hud_pitboard_texture, title_texture;
int detected_framebuffer_object, detected_fragment_shader;
std::array<std::vector<int>, 2> objgrid_scratch;

int view_mode;
int audio_samples_per_step = int(88320 * step_dt);
double simulated_time, target_time;
frame_clock loop_clock;
int viewport_width, viewport_height;
int pointer_x, pointer_y, pointer_left_held;
axis_handle* pointer_axis_x;
axis_handle* pointer_axis_y;
