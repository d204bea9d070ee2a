#pragma once
// For the editor's key and tool tests: a fixture track loaded with the
// editor on, in a 640 x 512 view at zoom 1 over the 512 ft field, so that
// world x = pixel x - 64 and z = pixel y.
#include "loaded_track.h"
#include "foundation/gl/view.h"
#include "track/editor/editor.h"
#include "track/editor/editor_keys.h"

#include <vector>

namespace editor_test {

constexpr int edit_key = 1001, pan_key = 1002;
constexpr int left_key = 1003, right_key = 1004, up_key = 1005, down_key = 1006;
constexpr int steps_per_second = 128;

struct editor_world : loaded_track {
    void SetUp() override
    {
        loaded_track::SetUp();
        editor_enabled = 1;
        editor_set_keys({edit_key, pan_key, left_key, right_key, up_key, down_key});
        view_half_width = 1.25f;
        view_half_height = 1;
    }
    void TearDown() override
    {
        loaded_track::TearDown();
        editor_enabled = 0;
        editor_set_keys({});
    }
    void open(const char* fixture)
    {
        install(fixture);
        ASSERT_EQ(load(fixture), 1);
        point_at(256, 256);
    }
    // Puts the pointer over world (x, z).
    static void point_at(float x, float z) { editor_set_window(640, 512, int(x + 64), int(z)); }
    static int press(int code) { return editor_key(code, 1); }
    static int release(int code) { return editor_key(code, 0); }
    static int type(int code)
    {
        int used = press(code);
        editor_key(code, 0);
        return used;
    }
    static void steps(int n)
    {
        for (int i = 0; i < n; i++)
            editor_update();
    }
    // A one-second stroke of the current mode at world (x, z).
    static void stroke(float x, float z)
    {
        point_at(x, z);
        press(edit_key);
        steps(steps_per_second);
        release(edit_key);
    }
    static std::string status() { return editor.status; }
    static std::vector<float> heights() { return terrain_instance.heights; }
    static std::vector<uint8_t> shading() { return terrain_instance.shading; }
};

}  // namespace editor_test
