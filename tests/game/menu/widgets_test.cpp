// Slider, text-field and binding rows on fixture records: their input
// without a window, and the drawing of a row whose label overflows.
#include "harness.h"

#include "foundation/gl/view.h"
#include "game/menu/menu.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/window/window.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

namespace {

// The three codes, 0x114b, 0x114d and 0x2000, lie above the plain values the tables feed in (8, 9,
// 127, 200, 300 and the characters), so a row's code can match just one meaning.
constexpr int left_code = 0x1000 + 0x14b, right_code = 0x1000 + 0x14d;
constexpr int click_code = 0x2000;

// menu_keys is shared by the whole program, so it is emptied first and a binding left by an
// earlier test can't catch a code. The input tests call this before they feed any code.
void use_keys()
{
    menu_keys = {};
    menu_keys.left = left_code;
    menu_keys.right = right_code;
    menu_keys.cursor_left = click_code;
}

// A 0..10 slider whose row spans x 0..300 and whose bar runs 100..200.
menu_slider fixture_slider(double value)
{
    menu_slider s{"Fixture", value, 1, 0, 10};
    // The bar is 100 px long for a range of 10, so 10 px make one unit: x 150 is (150 - 100) / 10
    // = 5.
    s.rect = {0, 10, 300, 30};
    s.bar_x0 = 100;
    s.bar_x1 = 200;
    return s;
}

TEST(Widgets, SliderKeysAndClicks)
{
    use_keys();
    struct slider_case {
        const char* what;
        double start;
        int code, x;
        double expect;
    };
    // A click may miss the bar by 10 px and still count, clamped to the near end: x 90 gives 0 and
    // x 210 gives 10. At 20 px off, the value stays 7. The keys stop at the range's ends and do
    // not wrap.
    const slider_case cases[] = {
        {"right at the top", 10, right_code, 0, 10},
        {"left at the bottom", 0, left_code, 0, 0},
        {"right", 4, right_code, 0, 5},
        {"click 10 px left of the bar", 7, click_code, 90, 0},
        {"click 20 px left of the bar", 7, click_code, 80, 7},
        {"click 10 px right of the bar", 3, click_code, 210, 10},
        {"click at the bar's middle", 7, click_code, 150, 5},
        {"drag at the bar's middle", 7, menu_drag_code, 150, 5},
        {"click outside the row", 7, click_code, 320, 7},
        {"another key", 7, ' ', 150, 7},
    };
    for (const slider_case& c : cases) {
        SCOPED_TRACE(c.what);
        menu_slider s = fixture_slider(c.start);
        program.pointer_x = c.x;
        // The row spans y 10..30, so 20 is inside it and x alone decides whether the pointer hits.
        program.pointer_y = 20;
        menu_slider_input(&s, c.code);
        EXPECT_EQ(s.value, c.expect);
    }
}

TEST(Widgets, SliderStoresSinglePrecision)
{
    use_keys();
    settings_test_reset();
    // This is a reference to the real setting, not a fixture, so the settings are reset first and
    // the exact start of 0.33 is checked before the key.
    menu_slider& s = settings.rider_mass_distribution;
    ASSERT_EQ(s.value, 0.33);
    menu_slider_input(&s, right_code);
    // The new value passes through a float before it is kept as a double: 0.34f widened is about
    // 0.3400000036. The second check shows that this really differs from the double 0.34, so the
    // first can't pass by chance.
    EXPECT_EQ(s.value, double(0.34f));
    EXPECT_NE(s.value, 0.34);
}

struct text_case {
    const char* what;
    const char* text;
    int max_length, insert, cursor, code;
    const char* expect;
    int expect_cursor;
};

TEST(Widgets, TextFieldEdits)
{
    use_keys();
    // An insert into a full field drops the last character: '7' at 0 turns "123" into "712". An
    // overwrite with the cursor past the last character appends while there is room ("99" to
    // "997") and does nothing once the field is full.
    const text_case cases[] = {
        {"overwrite at 0", "999", 3, 0, 0, '7', "799", 1},
        {"overwrite at the end of a full field", "999", 3, 0, 3, '7', "999", 3},
        {"overwrite at the end", "99", 3, 0, 2, '7', "997", 3},
        {"insert into a full field", "123", 3, 1, 0, '7', "712", 1},
        {"insert in the middle", "12", 3, 1, 1, '7', "172", 2},
        {"insert at the last place", "12", 3, 1, 2, '7', "127", 3},
        {"backspace at 0", "abc", 5, 1, 0, 8, "abc", 0},
        {"backspace", "abc", 5, 1, 2, 8, "ac", 1},
        {"delete at the end", "abc", 5, 1, 3, 127, "abc", 3},
        {"delete", "abc", 5, 1, 0, 127, "bc", 0},
        {"tab", "abc", 5, 1, 1, 9, "abc", 1},
        {"code 200", "abc", 5, 1, 1, 200, "abc", 1},
        {"code 300", "abc", 5, 1, 1, 300, "abc", 1},
        {"left at 0", "abc", 5, 1, 0, left_code, "abc", 0},
        {"right at the end", "abc", 5, 1, 3, right_code, "abc", 3},
        {"right", "abc", 5, 1, 1, right_code, "abc", 2},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text starts as zeros, so after strcpy the rest of the array is still zero. The loop
        // at the end relies on that.
        menu_text_field f{"Fixture", c.max_length, {}, c.cursor, c.insert};
        strcpy(f.text.data(), c.text);
        menu_textfield_input(&f, c.code);
        EXPECT_STREQ(f.text.data(), c.expect);
        EXPECT_EQ(f.cursor, c.expect_cursor);
        // From the terminator on, every byte must still be zero. A backspace that turned "abc"
        // into "ac" by shifting alone could leave an old character behind the end, which a string
        // compare would not show.
        for (size_t i = strlen(f.text.data()); i < f.text.size(); ++i)
            ASSERT_EQ(f.text[i], 0) << "byte " << i;
    }
}

TEST(Widgets, BindingRowText)
{
    char out[ui_binding_text_size];
    menu_binding key{"Throttle", "Up"};
    // This row and the next differ only in their last member, 1 or -1, and that sign picks the
    // word after the axis name.
    menu_binding positive{"Throttle", nullptr, 0, "Joy X", nullptr, 0, 1};
    menu_binding negative{"Throttle", nullptr, 0, "Joy X", nullptr, 0, -1};
    menu_binding none{"Throttle", nullptr};
    EXPECT_STREQ(ui_binding_text(&key, out), "Up");
    EXPECT_STREQ(ui_binding_text(&positive, out), "Joy X (Positive)");
    EXPECT_STREQ(ui_binding_text(&negative, out), "Joy X (Negative)");
    EXPECT_STREQ(ui_binding_text(&none, out), "None");
    // The prompt replaces the text of the one row that capture_binding points to; another row
    // keeps its own text meanwhile.
    capture_binding = &key;
    EXPECT_STREQ(ui_binding_text(&key, out), "<<PRESS A KEY>>");
    EXPECT_STREQ(ui_binding_text(&none, out), "None");
    // key is a local, so the global pointer has to be cleared before the test returns, or it would
    // dangle.
    capture_binding = nullptr;
    std::string long_name(2000, 'k');
    menu_binding long_key{"Throttle", long_name.c_str()};
    // The 2000-character name is cut to 1023 characters, which with the terminator fill 1024
    // bytes.
    EXPECT_EQ(strlen(ui_binding_text(&long_key, out)), 1023u);
}

using widget_drawing = menu_harness;

// Draws one choice row over white and reads it back.
shown_frame draw_choice_row(widget_drawing* t, menu_choice* c)
{
    // The null check is an EXPECT because an ASSERT returns without a value, which a function with
    // a result can't do.
    const frame_info* f = gl_begin_frame(program.window);
    EXPECT_NE(f, nullptr);
    view_set_projection(float(f->width), float(f->height), settings.fov.value);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    menu_vec origin, ppu;
    menu_layout_begin(32, 0, -4.5f, &origin, &ppu);
    ui_draw_choice(c, 0, origin, ppu, 20, 0.3f);
    // The matrix stack must be back at its earlier depth when the frame ends, as the tests draw
    // several frames in a row.
    glPopMatrix();
    gl_end_frame(program.window);
    return t->read_frame();
}

// Draws one slider row over white and reads it back.
shown_frame draw_slider_row(widget_drawing* t, menu_slider* sl)
{
    const frame_info* f = gl_begin_frame(program.window);
    EXPECT_NE(f, nullptr);
    view_set_projection(float(f->width), float(f->height), settings.fov.value);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    menu_vec origin, ppu;
    menu_layout_begin(32, 0, -4.5f, &origin, &ppu);
    ui_draw_slider(sl, 0, origin, ppu, 30, 0, 0.5f);
    glPopMatrix();
    gl_end_frame(program.window);
    return t->read_frame();
}

// The part of row 0 left of the bar: the label and the value boxes.
std::vector<std::array<int, 3>> left_of_bar(const shown_frame& f, const menu_slider& s)
{
    // s is a reference, so the rectangle and bar position read here are those the draw has just
    // filled in, even when the draw is an argument of the same call. Stopping 4 px before the bar
    // keeps the bar's own pixels out of the comparison.
    std::vector<std::array<int, 3>> px;
    for (int y = s.rect.y0; y <= s.rect.y1 + 2; ++y)
        for (int x = 0; x < s.bar_x0 - 4; ++x)
            px.push_back(f.at(x, y));
    return px;
}

TEST_F(widget_drawing, SliderValueColumnFitsAtLeastAThousand)
{
    start(640, 480);
    // The three sliders share the value 5 and differ in their maximum alone, so a difference in
    // the pixels comes from the room kept for the widest value.
    menu_slider hundred{"Fixture", 5, 1, 0, 100};
    menu_slider thousand{"Fixture", 5, 1, 0, 1000};
    menu_slider more{"Fixture", 5, 1, 0, 100000};
    auto a = left_of_bar(draw_slider_row(this, &hundred), hundred);
    auto b = left_of_bar(draw_slider_row(this, &thousand), thousand);
    auto c = left_of_bar(draw_slider_row(this, &more), more);
    EXPECT_EQ(hundred.bar_x0, thousand.bar_x0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c); // a wider value column shortens the label box
}

TEST_F(widget_drawing, LongLabelWidensItsBoxOverTheNextOne)
{
    start(640, 480);
    static const char* const options[] = {"Yes"};
    menu_choice short_label{"Ok", options, 1, 0};
    menu_choice long_label{"A label far wider than its part of the row, running on past its end", options, 1, 0};
    // Row 0 spans y 52..67; the label part is 6 units (90 px) wide, the
    // option box starts at 6.125 units (92 px).
    shown_frame plain = draw_choice_row(this, &short_label);
    shown_frame wide = draw_choice_row(this, &long_label);
    // With 32 units over 480 px a unit is 15 px, so a row 20 units wide ends at x 300. The long
    // label's box runs past that, but the row's rectangle does not grow with it.
    EXPECT_EQ(short_label.rect.x1, 300);
    EXPECT_EQ(long_label.rect.x1, 300);
    // In the frame strip under the text (y 68), inside the option box: its
    // colour alone, then over the label's box.
    auto alone = plain.at(250, 68), over = wide.at(250, 68);
    // Both boxes let what is below show through, so the pixel under two of them (136) is darker
    // than under one (199). The tolerance of 4 leaves room for rounding in the blend.
    EXPECT_NEAR(alone[0], 199, 4);
    EXPECT_NEAR(over[0], 136, 4);
    // Beyond the row the long label's box still shows, darker than white.
    int dark = 0;
    // Of the 330 columns right of x 310, more than 20 must be clearly darker than white, so the
    // box has to run on well past the row's end.
    for (int x = 310; x < 640; ++x)
        dark += wide.at(x, 68)[0] < 230;
    EXPECT_GT(dark, 20);
}

}  // namespace
