// The Graphics/Sound Setup page: the video mode, the detail and renderer
// settings, the cameras and the volume, with what the OpenGL driver offered
// at start-up. Most settings are read as they are used; a few only at the
// next start, as the page's red note says. The video mode changes when
// "Switch To Selected Mode Now" is activated, or at the next start.
#include "game/menu/setup_pages.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/text/text.h"
#include "game/menu/menu.h"
#include "game/menu/setup_rows.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "game/video_modes.h"
#include "platform/window/window.h"

#include <GL/gl.h>

#include <array>

namespace {

constexpr float t = ui_border;
constexpr float pitch = ui_row_spacing;
constexpr float mode_y = -2 + 0.875f;
constexpr float rows_y = mode_y - pitch - 1.875f;
constexpr int fbo_row = 7, shader_row = 8, roost_row = 11;

// Rows 7 and 8 leave room for their detection box at the row's end.
constexpr float detected_width = 31.67f;
constexpr float detected_label = setup_page_width * 0.5f / detected_width;
constexpr float detected_box_x = detected_width + 3 * t;
constexpr float detected_box_width = 10.996668f - 3 * t - 0.67f;

constexpr float notes_x = 21.003334f;
constexpr float notes_gap = 1.5f;

menu_button back{"Back to Main Menu"};
menu_button switch_mode{"Switch To Selected Mode Now"};

settings_table& s = settings;

setup_row choice(menu_choice* c, int index)
{
    return {nullptr, c, nullptr, nullptr, setup_left_x, rows_y - float(index) * pitch,
            setup_page_width, 0.5f};
}
// A choice row shortened for the detection box after it.
setup_row detected_choice(menu_choice* c, int index)
{
    return {nullptr, c, nullptr, nullptr, setup_left_x, rows_y - float(index) * pitch,
            detected_width, detected_label};
}
setup_row slider(menu_slider* sl, int index)
{
    return {nullptr, nullptr, sl, nullptr, setup_left_x, rows_y - float(index) * pitch,
            setup_page_width, 0.5f};
}

const std::array<setup_row, 19> rows = {
    setup_row{&back, nullptr, nullptr, nullptr, 0, -2, ui_button_width, 0},
    setup_row{nullptr, &s.video_mode, nullptr, nullptr, setup_right_x, mode_y, setup_half_width,
              0.5f},
    setup_row{&switch_mode, nullptr, nullptr, nullptr, setup_right_x, mode_y - pitch,
              ui_button_width, 0},
    slider(&s.ground_detail, 0),
    slider(&s.ground_texture_detail, 1),
    choice(&s.ground_texture_dim, 2),
    choice(&s.ground_mipmaps, 3),
    detected_choice(&s.use_fbo, 4),
    detected_choice(&s.use_shader, 5),
    slider(&s.model_detail, 6),
    slider(&s.model_texture_detail, 7),
    slider(&s.roost_density, 8),
    choice(&s.lens_flare, 9),
    choice(&s.hide_rider, 10),
    choice(&s.rigid_camera, 11),
    slider(&s.fov, 12),
    slider(&s.first_person_height, 13),
    slider(&s.first_person_angle, 14),
    slider(&s.volume, 15),
};
constexpr int last_row = int(rows.size()) - 1;

std::array<const menu_rect*, rows.size()> hover = setup_rows_hover(rows);

constexpr ui_style detected_style{{0, 1, 0, 0.5f}, {0.9f, 0.9f, 0.9f, 1}};
constexpr ui_style not_detected_style{{1, 0, 0, 0.5f}, {0, 0, 0, 1}};
constexpr ui_colour note_red{1, 0, 0, 1};
constexpr ui_colour note_white{1, 1, 1, 1};

void draw_detection(const setup_row& r, int found)
{
    const ui_style& style = found ? detected_style : not_detected_style;
    menu_offset at(r.x + detected_box_x, r.y);
    ui_draw_label_box(found ? "Detected" : "Not Detected", style.text, style.box,
                      detected_box_width, 0.5f);
}

void draw_notes()
{
    const char* lines[] = {"Some settings will not take effect until next restart",
                           "Driver info:", gl_caps.vendor, gl_caps.renderer, gl_caps.version};
    float y = rows[size_t(last_row)].y - notes_gap;
    for (const char* line : lines) {
        const ui_colour& c = line == lines[0] ? note_red : note_white;
        menu_offset at(notes_x - text_width(line) / 2, y);
        text_draw_shadowed(c[0], c[1], c[2], c[3], line);
        y -= 1;
    }
}

// The chosen "Video Mode": "Windowed" at the saved window size, else
// fullscreen at the option's size ((0, 0): the desktop).
void switch_video_mode()
{
    int mode = s.video_mode.current;
    if (mode == video_mode_windowed) {
        win_set_video_mode(program.window, xres, yres, 0);
    } else {
        std::array<int, 2> size{0, 0};
        if (mode >= 0 && size_t(mode) < program.video_mode_sizes.size())
            size = program.video_mode_sizes[size_t(mode)];
        win_set_video_mode(program.window, size[0], size[1], win_flag_fullscreen);
    }
    program.active_video_mode = mode;
}

}  // namespace

menu_hover_list menu_graphics_hover()
{
    return hover;
}

void menu_page_graphics()
{
    menu_vec o, ppu;
    setup_page_begin("Graphics/Sound Setup", &o, &ppu);
    setup_rows_draw(rows, o, ppu);
    draw_detection(rows[fbo_row], program.detected_framebuffer_object);
    draw_detection(rows[shader_row], program.detected_fragment_shader);
    draw_notes();
    glPopMatrix();
}

int menu_graphics_page_input(int code)
{
    menu_move_selection(code, last_row);
    const setup_row& r = rows[size_t(menu_selection)];
    if (menu_selection == 0) {
        if (menu_activates(code, back.rect))
            menu_open(menu_page::main);
    } else if (r.button) {
        if (menu_activates(code, r.button->rect))
            switch_video_mode();
    } else if (r.choice) {
        menu_choice_step(r.choice, code);
    } else {
        menu_slider_input(r.slider, code);
        if (menu_selection == roost_row)
            settings_compute_roost_frequency();
    }
    return 1;
}
