// The HUD drawn into a 1024 x 768 frame at FOV 110 over a grey clear, read
// back pixel by pixel, for riders on the flat test ground.
#include "game/hud/hud.h"

#include "foundation/files/data_check.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/image/texture.h"
#include "foundation/text/font.h"
#include "foundation/text/text.h"
#include "foundation/gl/view.h"
#include "foundation/core/console.h"
#include "game/net/client.h"
#include "game/options.h"
#include "game/race/race_fixture.h"
#include "game/series/series.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "track/objects/track_load.h"

#include <cmath>

namespace {

// At this size 0.02 of the height, one line of text, is 15.36 pixels.
constexpr int frame_w = 1024, frame_h = 768;
using rgb = std::array<int, 3>;
// The clear colour; a pixel that still reads this was not drawn on.
constexpr rgb grey = {100, 100, 100};

// Shifter cells, (column, row) from the top left.
constexpr rgb cell_colour(int c, int r)
{
    // Each of the nine cells gets a colour of its own: column 1, row 1 is (100, 100, 150).
    return {40 + 60 * c, 30 + 70 * r, 200 - 50 * c};
}

// Draws into a texture behind a framebuffer object, so the size and the 8-bit colours do not
// depend on the window. SetUp swaps in plain test textures and TearDown puts the shared program
// and map values back.
struct HudPixels : RaceTest {
    unsigned fbo = 0, target = 0;
    std::vector<unsigned> textures;
    // Copied when the fixture object is built, which is before SetUp replaces the textures.
    program_record saved_program = program;
    unsigned saved_map = map_texture;
    std::vector<uint8_t> pixels;

    void SetUp() override
    {
        RaceTest::SetUp();
        gl_init_extensions();
        ASSERT_TRUE(gl_caps.has_framebuffer_object);
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame_w, frame_h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl_caps.glGenFramebuffersEXT(1, &fbo);
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        gl_caps.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
        ASSERT_EQ(gl_caps.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
        view_set_projection(frame_w, frame_h, 110);

        // Fully transparent texels for the tachometer and the pit board, so the needle and the
        // gear cell are seen against the plain clear colour.
        const uint8_t clear[4] = {0, 0, 0, 0};
        program.hud_tach_texture = keep(gl_test_texture(1, 1, 4, clear));
        program.hud_pitboard_texture = keep(gl_test_texture(1, 1, 4, clear));
        std::vector<uint8_t> cells;
        // Texels go in row by row, with the columns inside, to match the gear layout read back as
        // column g % 3, row g / 3.
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                for (int v : cell_colour(c, r))
                    cells.push_back(uint8_t(v));
        program.hud_shifter_texture = keep(gl_test_texture(3, 3, 3, cells.data()));
        const uint8_t map_texel[3] = {20, 40, 60};
        map_texture = keep(gl_test_texture(1, 1, 3, map_texel));
        settings.lean_indicator.current = 1;
        set_laps(2, 2);
        race.race_laps = race.final_lap = 3;
    }
    void TearDown() override
    {
        // The default framebuffer is bound again before the object and its texture are deleted.
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        gl_caps.glDeleteFramebuffersEXT(1, &fbo);
        glDeleteTextures(1, &target);
        for (unsigned t : textures)
            glDeleteTextures(1, &t);
        // This also drops the names of the textures just deleted, so that later drawing cannot use
        // them.
        program = saved_program;
        map_texture = saved_map;
        settings.lean_indicator.current = 1;
        view_set_projection(gl_test_width, gl_test_height, 90);
        RaceTest::TearDown();
    }
    // Registers a texture for deletion in TearDown and hands it back, so that it can be assigned
    // in the same line.
    unsigned keep(unsigned t)
    {
        textures.push_back(t);
        return t;
    }
    // A rider at (x, z) on the ground, upright and facing -z.
    bike* place(int slot, const char* number, float x, float z, std::initializer_list<int> gates = {})
    {
        bike* b = rider(slot, "crf250(2009)", number, gates);
        // The bike is moved by the distance its frame body still lacks, so that body ends up
        // exactly over (x, z). The height stays as the rider was set up.
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        bike_translate(b, x - p[0], 0, z - p[2]);
        return b;
    }
    // Fills the race order from the slots in the sequence given, without sorting, so the first one
    // listed is the leader. Each entry holds the slot, the gates passed and the time of the last
    // gate, or 0 for a rider with none.
    void enter(std::initializer_list<int> slots)
    {
        race.race_order_count = 0;
        for (int s : slots) {
            int n = bike_get_gate_count(bikes[s]);
            race.race_order[size_t(race.race_order_count++)] = {s, n, n ? bike_get_gate_time(bikes[s], n - 1) : 0};
        }
    }
    // Clears, draws the HUD and the results for the rider in `slot`, and reads the whole frame
    // into `pixels`, which at() and the box helpers then use. Tests of overlays that belong to no
    // rider pass -1.
    void draw(int slot)
    {
        glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        hud_draw(slot);
        hud_draw_results(slot);
        pixels.assign(size_t(frame_w) * frame_h * 4, 0);
        glReadPixels(0, 0, frame_w, frame_h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // (x, y) from the top left.
    rgb at(int x, int y) const
    {
        // OpenGL returns the bottom row first, so y is flipped: y = 624 is row 143, and (934, 624)
        // starts at byte (143 * 1024 + 934) * 4 = 589464.
        const uint8_t* p = &pixels[(size_t(frame_h - 1 - y) * frame_w + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The sample data's fonts, for the texts.
    static void load_fonts()
    {
        // The home folder is set first and both resets follow, so that data_locate and the file
        // index start from the sample data and not from an earlier lookup.
        setenv("RV_HOME", RV_RUN_DIR, 1);
        data_folders_test_reset();
        file_index_test_reset();
        ASSERT_EQ(data_locate(), 1);
        const char* unreadable = nullptr;
        ASSERT_TRUE(fonts_init(&unreadable)) << unreadable;
    }
    // The brightest channel value in the box, corners included.
    int brightest(int x0, int y0, int x1, int y1) const
    {
        int best = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                for (int v : at(x, y))
                    best = std::max(best, v);
        return best;
    }
    // Pixels of the box that are not the colour c.
    int differing(int x0, int y0, int x1, int y1, rgb c) const
    {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                n += at(x, y) != c;
        return n;
    }
    // Compares channel by channel. The default tolerance of 2 leaves room for the rounding of
    // blended colours.
    static bool near(rgb a, rgb b, int tolerance = 2)
    {
        for (size_t i = 0; i < 3; i++)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }
};

// Reports the colour found when it fails, and takes further text through <<. A colour written out
// in place needs parentheses around it, as the preprocessor would split it at its commas. It calls
// at() and near(), so it works only inside the fixture's tests.
#define EXPECT_PIXEL(x, y, want) \
    EXPECT_TRUE(near(at(x, y), want)) << "(" << (x) << ", " << (y) << ") is " << at(x, y)[0] << ", " \
                                      << at(x, y)[1] << ", " << at(x, y)[2]

constexpr rgb needle = {191, 0, 0};

TEST_F(HudPixels, NeedleFollowsTheEngine)
{
    bike* b = place(0, "999", 500, 500);
    enter({0});
    // FOV 110 is the horizontal angle: tan(55 degrees) is 1.4281, and times 768 / 1024 that gives
    // 1.0711. The pixel positions below hold for this view only.
    ASSERT_NEAR(view_half_height, 1.0711, 1e-4);
    struct row {
        float rpm;
        int x, y;
    };
    // engine_speed is in radians per second, so 8000 rpm is about 838.
    const float rad_s_per_rpm = float(2 * M_PI / 60);
    // The three points lie 54 pixels from the dial's centre at (934, 678). 8000 rpm points
    // straight up; 0 and 16000 point 135 degrees to either side, 38 pixels across and 38 down.
    for (row r : {row{8000, 934, 624}, row{0, 896, 716}, row{16000, 972, 716}}) {
        b->engine_speed = r.rpm * rad_s_per_rpm;
        draw(0);
        EXPECT_PIXEL(r.x, r.y, needle) << " at " << r.rpm << " rpm";
    }
    b->engine_speed = 0;
    draw(0);
    // With the engine at rest the top of the dial must be free of the needle. The wide tolerance
    // also rules out a faint trace of it.
    EXPECT_FALSE(near(at(934, 624), needle, 40));
}

TEST_F(HudPixels, GearCellOnTheDial)
{
    bike* b = place(0, "999", 500, 500);
    enter({0});
    for (int g = 0; g < 6; g++) {
        b->gear = g;
        draw(0);
        // The same pixel is read for each gear, as the cell of the current gear is drawn at the
        // dial's centre. Gear 4 takes column 1, row 1.
        EXPECT_PIXEL(934, 678, cell_colour(g % 3, g / 3)) << " gear " << g;
    }
}

TEST_F(HudPixels, LeanIndicator)
{
    bike* b = place(0, "999", 500, 500);
    enter({0});
    struct row {
        float degrees;
        int x, y;
        rgb want;
    };
    // The colours are blends at 0.2 over the clear grey: black gives 100 * 0.8 = 80, red adds 51
    // to the first channel and gives 131. The points for 40 and -40 mirror each other, as 208 +
    // 815 = 1023.
    for (row r : {row{40, 208, 273, {131, 80, 80}}, row{30, 200, 300, {80, 80, 80}},
                  row{-40, 815, 273, {131, 80, 80}}}) {
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        // Copied out before the turn, because p points at the body's live position, which the turn
        // may change.
        dReal x = p[0], y = p[1], z = p[2];
        // Roll about the forward axis so that the ground normal leans by
        // the angle in the bike's own x.
        bike_rotate(b, 0, 0, 1, r.degrees * M_PI / 180);
        // Takes back any shift from the turn, so that the frame body stands where it was and only
        // the lean differs.
        bike_translate(b, x - dBodyGetPosition(b->bodies[bike_body_frame])[0],
                       y - dBodyGetPosition(b->bodies[bike_body_frame])[1],
                       z - dBodyGetPosition(b->bodies[bike_body_frame])[2]);
        draw(0);
        EXPECT_PIXEL(r.x, r.y, r.want) << " lean " << r.degrees;
        settings.lean_indicator.current = 0;
        draw(0);
        EXPECT_PIXEL(r.x, r.y, grey) << " lean " << r.degrees << " with the indicator off";
        settings.lean_indicator.current = 1;
    }
}

TEST_F(HudPixels, MapDotsOrNoMap)
{
    place(0, "1", 700, 300, {100, 200, 300});  // leader
    place(1, "2", 200, 800, {110, 210});       // another rider
    bike* done = place(2, "3", 512, 100, {90, 190});
    done->finished = 1;
    place(3, "4", 900, 900, {});  // viewed: its arrow hides its own dot
    enter({0, 1, 2, 3});
    // Ground coordinates from 0 to 1024 map to a square of 179.25 pixels in the top right corner.
    // The leader at (700, 300) lands on pixel (967, 53).
    auto dot = [](float x, float z) {
        float f = 1024;
        return std::array<int, 2>{int(std::lround(844.75f + 179.25f * x / f)), int(std::lround(179.25f * z / f))};
    };
    draw(3);
    const std::array<int, 2> spots[3] = {dot(700, 300), dot(200, 800), dot(512, 100)};
    // Green marks the leader, white another rider and dark grey one who has finished.
    EXPECT_PIXEL(spots[0][0], spots[0][1], (rgb{0, 255, 0}));
    EXPECT_PIXEL(spots[1][0], spots[1][1], (rgb{255, 255, 255}));
    EXPECT_PIXEL(spots[2][0], spots[2][1], (rgb{64, 64, 64}));
    EXPECT_PIXEL(934, 90, (rgb{20, 40, 60}));  // the map itself

    // Without a map texture the dots must go as well, not just the picture under them.
    map_texture = 0;
    draw(3);
    EXPECT_PIXEL(934, 90, grey);
    for (const auto& s : spots)
        EXPECT_PIXEL(s[0], s[1], grey);
}

TEST_F(HudPixels, LappedBand)
{
    // The leader has passed four gates and the other rider two. The band shows for the rider
    // behind, as an even blend of blue with the grey, and not for the leader.
    place(0, "12", 500, 500, {50, 100, 150, 300});
    place(1, "7", 520, 500, {100, 200});
    enter({0, 1});
    draw(1);
    EXPECT_PIXEL(300, 755, (rgb{50, 114, 178}));
    draw(0);
    EXPECT_PIXEL(300, 755, grey);
}

TEST_F(HudPixels, ResultsBandOnceTheLeaderHasFinished)
{
    bike* leader = place(0, "1", 500, 500, {100, 200, 300, 400});
    place(1, "2", 520, 500, {110, 210, 310});
    enter({0, 1});
    draw(1);
    // This point lies above the rows of riders, so it shows whether the results are drawn at all.
    EXPECT_PIXEL(255, 10, grey);
    leader->finished = 1;
    draw(1);
    // Black at 0.25 over the grey: 100 * 0.75 = 75.
    EXPECT_PIXEL(255, 10, (rgb{75, 75, 75}));
    EXPECT_PIXEL(250, 50, grey);  // no second row while the second rides on
    bikes[1]->finished = 1;
    draw(1);
    EXPECT_PIXEL(250, 50, (rgb{139, 139, 139}));  // the second row's white band at 0.25
    // Once the race is over the table must still show, now with race_results filled as well.
    race.race_results = race.race_order;
    race.race_over = 1;
    draw(1);
    EXPECT_PIXEL(255, 10, (rgb{75, 75, 75}));
}

TEST_F(HudPixels, ShippedPitBoardAndNumber)
{
    load_fonts();
    program.hud_pitboard_texture = tex_load("!@pitboard.png");
    program.hud_tach_texture = tex_load("!@tach.png");
    ASSERT_NE(program.hud_pitboard_texture, 0u);
    place(0, "999", 500, 500);
    enter({0});
    draw(0);
    EXPECT_PIXEL(205, 718, (rgb{245, 245, 235}));
    int dark = 0;
    // One dark pixel in the box is enough, as the exact shapes depend on the font.
    for (int y = 590; y <= 604; y++)
        for (int x = 89; x <= 130; x++) {
            rgb c = at(x, y);
            dark += c[0] < 64 && c[1] < 64 && c[2] < 64;
        }
    EXPECT_GT(dark, 0);
}

TEST_F(HudPixels, ResultsRowsShowTheirTextOwnRowBrighter)
{
    load_fonts();
    place(0, "68", 500, 500, {100, 200, 300, 400})->finished = 1;
    place(1, "7", 520, 500, {110, 210, 310, 592})->finished = 1;
    enter({0, 1});
    // Slot 1 is viewed, so row 1 is the rider's own and row 0 belongs to the other.
    draw(1);
    // Rows of 15.36 pixels under the title and headers; the columns'
    // right ends at 2.25, 4.5, 9.25, 14.75 and 17.25 line heights.
    struct box {
        int x0, x1;
    };
    // The right edges follow from the line height: 2.25 * 15.36 = 34.6 gives 35, and 17.25 * 15.36
    // = 265.
    const box columns[] = {{4, 35}, {40, 70}, {80, 143}, {160, 227}, {235, 265}};
    const int rows[2][2] = {{28, 41}, {44, 57}};
    for (int r = 0; r < 2; r++)
        for (const box& c : columns) {
            SCOPED_TRACE(testing::Message() << "row " << r << " x " << c.x0);
            int top = brightest(c.x0, rows[r][0], c.x1, rows[r][1]);
            // Others' rows in 0.75 grey, the viewed rider's own in white.
            if (r == 0)
                EXPECT_NEAR(top, 191, 3);
            else
                EXPECT_GE(top, 250);
        }
    // The numbers stand right-aligned before the laps column, grey with a
    // dark shadow: "68" reaches further left than "7".
    int dark = 0, lit_past_end = 0, lit_left[2] = {0, 0};
    // The limit of 150 lies above the 139 of a white band, so only text counts as lit, and 70 lies
    // below the 75 of a black band, so only the shadow counts as dark. The strip from 37 to 45
    // must stay unlit, since the numbers end before it.
    for (int r = 0; r < 2; r++)
        for (int y = rows[r][0]; y <= rows[r][1]; y++) {
            for (int x = 4; x <= 35; x++)
                dark += r == 0 && at(x, y)[0] < 70;
            for (int x = 4; x <= 20; x++)
                lit_left[r] += at(x, y)[0] > 150;
            for (int x = 37; x <= 45; x++)
                lit_past_end += at(x, y)[0] > 150;
        }
    EXPECT_GT(dark, 0);
    EXPECT_GT(lit_left[0], 0);
    EXPECT_EQ(lit_left[1], 0);
    EXPECT_EQ(lit_past_end, 0);
}

TEST_F(HudPixels, SeriesEventNameFadesOutAtTheCentre)
{
    load_fonts();
    series_record cup;
    cup.title = "Cup";
    cup.events.resize(1);
    cup.events[0].name = "Pine Gully Open";
    // The series list and the running event are shared by the whole program, so both are kept here
    // and put back at the end.
    std::vector<series_record> saved_list = series_list;
    series_running saved_run = series_running_event;
    series_list = {cup};
    series_running_event = {0, 0};
    ASSERT_STREQ(series_event_name(), "Pine Gully Open");
    const int x0 = 212, y0 = 300, x1 = 812, y1 = 468;
    struct row {
        double seconds;
        int low, high;  // the brightest text pixel
    };
    // White until 2 s, then at alpha 3 - t over the grey; gone at 3 s.
    for (row r : {row{0, 250, 255}, row{1.9, 250, 255}, row{2.5, 170, 185}, row{3, 100, 100}}) {
        SCOPED_TRACE(r.seconds);
        // The clock counts 128 steps a second: 2.5 s is step 320.
        race.race_clock = int(std::lround(r.seconds * 128));
        draw(-1);
        EXPECT_GE(brightest(x0, y0, x1, y1), r.low);
        EXPECT_LE(brightest(x0, y0, x1, y1), r.high);
    }
    // Centred on the screen.
    race.race_clock = 0;
    draw(-1);
    // Both ends start outside the frame on the wrong side, so if no lit pixel is found the check
    // that right exceeds left fails.
    int left = frame_w, right = -1;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if (at(x, y)[0] > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left + 100);
    EXPECT_NEAR((left + right) / 2.0, frame_w / 2.0, 6);
    // The text must end inside the box; otherwise the box would have cut it and the middle would
    // mean nothing.
    EXPECT_GT(left, x0);
    EXPECT_LT(right, x1);
    // Outside a series event nothing.
    series_running_event = {};
    draw(-1);
    EXPECT_EQ(differing(x0, y0, x1, y1, grey), 0);
    series_list = saved_list;
    series_running_event = saved_run;
}

TEST_F(HudPixels, PingOverlayReadsTheClient)
{
    load_fonts();
    console_clear();
    int saved_ping = draw_ping;
    draw_ping = 1;
    race.race_clock = 1000;
    // 16 steps at 128 a second are 125 ms, and the server's 1032 is 32 steps past the local 1000,
    // which gives the 250 ms offset.
    net_ping_steps = 16;
    net_server_tick = 1032;
    net_grid_position = 2;
    // The top-left line, where the first overlay stands.
    auto line = [&] {
        std::vector<rgb> out;
        for (int y = 0; y <= 45; y++)
            for (int x = 0; x <= 400; x++)
                out.push_back(at(x, y));
        return out;
    };
    // Draws the expected text straight through the text code at the place of the overlay: one line
    // of 0.02 of the view height, below the top left corner. This overwrites `pixels`, so the
    // HUD's own lines are copied out before it is called.
    auto drawn_text = [&](const char* text) {
        glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        float unit = 2 * view_half_height * 0.02f;
        glTranslatef(-view_half_width, view_half_height, -1);
        glScalef(unit, unit, 1);
        glTranslatef(0, -1, 0);
        text_draw_white_shadowed(text);
        glPopMatrix();
        pixels.assign(size_t(frame_w) * frame_h * 4, 0);
        glReadPixels(0, 0, frame_w, frame_h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return line();
    };
    net_socket = 1000;  // online: any descriptor; nothing is sent
    draw(-1);
    std::vector<rgb> online = line();
    net_socket = -1;
    draw(-1);
    std::vector<rgb> offline = line();
    // Even with the socket open, a grid position that is no rider's slot must hide the overlay.
    net_grid_position = 40;  // watching: no slot
    net_socket = 1000;
    draw(-1);
    std::vector<rgb> watching = line();
    net_socket = -1;
    net_ping_steps = 0;
    net_server_tick = 0;
    net_grid_position = net_no_slot;
    draw_ping = saved_ping;

    EXPECT_TRUE(online == drawn_text("Ping - 125ms (250ms offset)"));
    // A wrong ping must differ from the picture, which shows that the comparison above can tell
    // one text from another.
    EXPECT_FALSE(online == drawn_text("Ping - 250ms (250ms offset)"));
    std::vector<rgb> blank(online.size(), grey);
    EXPECT_TRUE(offline == blank);
    EXPECT_TRUE(watching == blank);
}

TEST_F(HudPixels, RenderStatsTakeTheGroundsCounters)
{
    ASSERT_NE(current_terrain, nullptr);
    options.draw_render_stats = 1;
    // The maxima carry over from frame to frame, so they start from zero here.
    render_stats_max = {};
    // The ground polygons are reported in entry 0 and the composite quads in entry 3.
    current_terrain->ground_polygons = 11;
    current_terrain->composite_quads = 5;
    draw(-1);
    EXPECT_EQ(render_stats_max[0], 11);
    EXPECT_EQ(render_stats_max[3], 5);
    current_terrain->composite_quads = 2;
    draw(-1);
    EXPECT_EQ(render_stats_max[3], 5);  // the highest seen
    options.draw_render_stats = 0;
}

TEST_F(HudPixels, DrawingLeavesTheRaceAlone)
{
    bike* b = place(0, "1", 500, 500, {100, 200, 300});
    place(1, "2", 520, 500, {110, 210});
    enter({0, 1});
    b->finished = 1;
    // p stays tied to the live body, so reading it again after the draw shows any movement, while
    // `before` holds a copy.
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    std::array<dReal, 3> before = {p[0], p[1], p[2]};
    auto order_before = race.race_order;
    // The clock, the gate count and the ticks of both order entries are compared as well, since
    // the HUD may read the race but must not change it.
    int clock = race.race_clock, gates = b->gates_passed;
    draw(0);
    EXPECT_EQ(before, (std::array<dReal, 3>{p[0], p[1], p[2]}));
    EXPECT_EQ(race.race_clock, clock);
    EXPECT_EQ(b->gates_passed, gates);
    for (size_t i = 0; i < 2; i++)
        EXPECT_EQ(order_before[i].tick, race.race_order[i].tick);
}

}  // namespace
