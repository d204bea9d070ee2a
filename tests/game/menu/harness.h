#pragma once
// The menu test harness. Each case runs in a process of its own (ctest
// runs one case per process) on an X display of its own, since the
// pointer and the keyboard focus are one per display. The game runs in
// this process: start-up with a private user folder, the main loop one
// turn at a time, the orderly shut-down; between turns the case posts
// presses, moves the pointer and reads back the shown frame.
#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A private Xvfb; DISPLAY names it while it lives.
struct private_display {
    pid_t pid = -1;
    std::string name;
    bool start(int width, int height);
    ~private_display();
};

// The frame shown in the game's window, read back from the X server.
struct shown_frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // top row first
    std::array<int, 3> at(int x, int y) const;
};

class menu_harness : public testing::Test {
public:
    void TearDown() override;
    // Starts the game on a screen of width x height (its default video mode
    // fills the screen); extra arguments follow the harness's own. The
    // files, named from the user folder, are made empty before start-up.
    void start(int width, int height, std::vector<std::string> args = {},
               const std::vector<std::string>& files = {});
    void turn(int count = 1);
    // A key by its name: the press, the typed character when there is one,
    // then the release, as the platform posts them.
    void key(const char* name, int typed = 0);
    void post(int code, int pressed);
    void press(int code) { post(code, 1); }
    void pointer_to(int x, int y);
    void click(int x, int y); // pointer there, then a left press and release
    shown_frame read_frame();
    scratch_folder scratch{"rv_menu"};
    std::string home; // the private home, holding the user folder
    bool running = false;
    private_display display;
};
