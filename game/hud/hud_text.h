#pragma once
// The texts the HUD shows, built apart from the drawing.
#include <string>

// Pit board.
std::string hud_gap_text(int gap_ticks);  // "+1.5 "
std::string hud_lap_place_text(int laps_completed, int position, int time_trial);
std::string hud_last_text(float seconds);  // "" when not positive
std::string hud_best_text(float seconds);  // "" when not positive

// Results rows.
std::string hud_row_number(const char* number);  // " 68"
std::string hud_row_laps(int laps);              // "L3"
std::string hud_row_gap(int gap_ticks);          // "  1.500", never negative
std::string hud_row_time(float seconds);         // "1:04.000"
std::string hud_row_lap_number(int lap);         // "(2)"
std::string hud_total_time_text(int ticks);      // "Total Race Time: 1:04.000"
// " 68 penalized 1 lap 2.50 seconds for cutting track"
std::string hud_penalty_text(const char* number, int laps, int ticks);

// Overlays.
std::string hud_fps_text(double longest_frame);  // "FPS - 0" before any frame
std::string hud_time_text(int ticks);            // "Time - 1:05.5 "
std::string hud_ping_text(int ping_steps, int offset_steps);
std::string hud_stat_text(const char* label, int now, int max);  // "Billboards - 3 max=7"
