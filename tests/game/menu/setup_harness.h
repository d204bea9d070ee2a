#pragma once
// The set-up pages as a player reaches them: from the main menu, one row
// at a time, with the pointer parked where no row lies.
#include "harness.h"

#include <string>

class setup_harness : public menu_harness {
public:
    // Main menu rows that open the set-up pages.
    static constexpr int bike_setup_row = 5, graphics_row = 6, controls_row = 7;

    void start_setup(int width = 640, int height = 480, std::vector<std::string> args = {});
    // Writes the settings file the next start reads.
    void write_config(const std::string& text);
    void main_menu();
    void downs(int n);
    void enter();
    void open_main_row(int row);
    // Bike Setup's rows 1 and 2 open its two sub-pages.
    void open_bike_setup_row(int row);
    // Right of every row of a 4:3 window.
    void park_pointer();
    // Shuts the game down and returns the settings file it wrote.
    std::string shut_down_config();
    std::string log_text();
    // The settings-file line of the record (key=value), or "" when absent.
    static std::string config_line(const std::string& config, const std::string& key);
};
