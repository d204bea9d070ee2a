/*
 * Steers the game to a set-up page by key presses and reads back the files a run leaves. The page
 * openers chain through the main menu, so they work with or without a page open. Settings text has
 * to be written before the start, and the settings file is read back after shut-down.
 */
#include "setup_harness.h"

#include "game/menu/menu.h"
#include "game/shell.h"

#include <filesystem>
#include <fstream>
#include <sstream>

void setup_harness::start_setup(int width, int height, std::vector<std::string> args)
{
    start(width, height, std::move(args));
    park_pointer();
    turn();
}

void setup_harness::write_config(const std::string& text)
{
    std::filesystem::create_directories(scratch.path + "/Rutvale");
    std::ofstream(scratch.path + "/Rutvale/config") << text;
}

void setup_harness::main_menu()
{
    // An open page takes an esc of its own before the one that brings up the main menu.
    if (menu_mode != menu_page::none) {
        key("esc", 27);
        turn();
    }
    key("esc", 27);
    turn(2);
}

void setup_harness::downs(int n)
{
    for (int i = 0; i < n; ++i)
        key("down");
}

void setup_harness::enter()
{
    key("enter", 13);
    turn(2);
}

void setup_harness::open_main_row(int row)
{
    main_menu();
    downs(row);
    enter();
}

void setup_harness::open_bike_setup_row(int row)
{
    open_main_row(bike_setup_row);
    downs(row);
    enter();
}

void setup_harness::park_pointer()
{
    pointer_to(program.viewport_width - 2, 5);
}

static std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string setup_harness::shut_down_config()
{
    // A second call skips the shut-down and just reads the file again.
    if (running)
        shell_shutdown();
    running = false;
    return file_text(home + "/Rutvale/config");
}

std::string setup_harness::log_text()
{
    return file_text(home + "/log.txt");
}

std::string setup_harness::config_line(const std::string& config, const std::string& key)
{
    std::istringstream in(config);
    // Comparing the "=" as well keeps a key from matching a longer one: "bike" does not find
    // "bike_texture=1".
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line;
    return "";
}
