// The built bike and rider data read through the game's own readers, and
// every make drawn side-on with its T-posed rider into a review sheet
// (build/bike_sheet.png) whose tyres are read back.
#include "bike/physics/bike_info.h"
#include "foundation/core/console.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/gl/gl_caps.h"
#include "support/gl_test_context.h"
#include "foundation/image/image.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh data directory and points RV_HOME at the built run directory. Both
// variables are set before the folder and index resets, so what is worked out afterwards sees the
// new values.
class bike_data : public testing::Test {
protected:
    std::string scratch;
    gl_test_log log;
    void SetUp() override
    {
        REQUIRE_GL();
        gl_init_extensions();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer. The path
        // is stored in scratch only after success; if SetUp stops earlier, scratch stays empty and
        // TearDown has no directory to remove.
        std::string tmpl = (fs::temp_directory_path() / "rvbikedataXXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        scratch = tmpl;
        setenv("XDG_DATA_HOME", scratch.c_str(), 1);
        setenv("RV_HOME", RV_RUN_DIR, 1);
        data_folders_test_reset();
        file_index_test_reset();
        console_clear();
    }
    void TearDown() override
    {
        data_folders_test_reset();
        file_index_test_reset();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
};

// Puts the suffix before the last dot: "@cr125.png" with "_norm" becomes "@cr125_norm.png". The
// name must contain a dot, because insert throws when given npos.
std::string with_suffix(const char* name, const std::string& suffix)
{
    std::string n = name;
    return n.insert(n.rfind('.'), suffix);
}

struct part_model {
    const char* name;
    int bones;
};

// Pairs each model file of a record with the bone count it must have: 0 for rigid parts, 9 for the
// three meshes that bend with the rider. A model field added to bike_info has to be listed here to
// be tested.
std::vector<part_model> models_of(const bike_info& b)
{
    return {{b.frame_model, 0},       {b.fork_upper_model, 0},  {b.fork_lower_model, 0},
            {b.swingarm_model, 0},    {b.front_wheel_model, 0}, {b.rear_wheel_model, 0},
            {b.side_plates_model, 0}, {b.front_plate_model, 0}, {b.head_model, 0},
            {b.body_model, 9},        {b.body_fp_model, 9},     {b.rider_plate_model, 9}};
}

TEST_F(bike_data, EveryModelAndPictureReadsWithoutAWarning)
{
    // Collects names in a set because many records share textures; each file is then loaded once
    // by the loop near the end.
    std::set<std::string> textures;
    for (const bike_info* b : bike_info_list) {
        if (!b)
            break;
        for (const part_model& p : models_of(*b)) {
            model* m = model_load(p.name);
            ASSERT_TRUE(m) << p.name;
            // A loaded model is a list of lists: next_lod leads to the following detail level, and
            // next to further pieces of the same level. Both are walked so that a wrong bone count
            // in a coarse level is noticed.
            for (const model* lod = m; lod; lod = lod->next_lod.get())
                for (const model* s = lod; s; s = s->next.get())
                    EXPECT_EQ(s->bone_count, p.bones) << p.name << " lod " << lod->lod_index;
        }
        for (const char* t : {b->bike_texture, b->wheels_texture, b->body_texture, b->head_texture}) {
            textures.insert(t);
            textures.insert(with_suffix(t, "_norm"));
        }
        // The body texture is left out of this list, so only its normal map is expected and no
        // "_spec" picture.
        for (const char* t : {b->bike_texture, b->wheels_texture, b->head_texture})
            textures.insert(with_suffix(t, "_spec"));
    }
    // The alternative pictures are not named in bike_info, so their names are put together by hand
    // here and below.
    for (int n = 1; n <= 3; n++) {
        textures.insert("@rider_body-alt" + std::to_string(n) + ".png");
        textures.insert("@rider_head-alt" + std::to_string(n) + ".png");
    }
    for (const char* make : {"crf250", "kx250f", "rmz250", "yz250f"})
        for (int n = 1; n <= 2; n++)
            textures.insert(std::string("@") + make + "-alt" + std::to_string(n) + ".png");
    for (const char* make : {"kx125", "yz125", "cr125", "rm125"})
        textures.insert(std::string("@") + make + "-alt1.png");
    textures.insert("@wheels-alt1.png");
    textures.insert("@wheels-alt2.png");
    for (const std::string& t : textures)
        EXPECT_NE(tex_load(t.c_str()), 0u) << t;
    // Has to come last: it requires that nothing was printed since SetUp cleared the console,
    // which covers the model loads and the texture loads above.
    EXPECT_EQ(console_lines_since_clear(), std::vector<std::string>{});
}

TEST_F(bike_data, RiderWeightsSumToOneAndFavourTheLimb)
{
    const bike_info& b = *bike_info_list[0];
    const bike_figure_table& f = bike_figure_points;
    // Reference lines taken from the figure table: the x of the first point gives the elbow at
    // 1.456 ft from the middle, and the y of the fifth gives the knee at -2.208.
    double elbow = std::fabs(f[0]), knee = f[13];
    for (const char* name : {b.body_model, b.body_fp_model, b.rider_plate_model}) {
        model* m = model_load(name);
        ASSERT_TRUE(m);
        for (const model* lod = m; lod; lod = lod->next_lod.get())
            for (const model* s = lod; s; s = s->next.get()) {
                ASSERT_EQ(s->bone_count, 9);
                for (int v = 0; v < s->vertex_count; v++) {
                    // Weights are stored as nine floats per vertex in bone order. The rest
                    // positions read below come from the second block of vertex_count points, not
                    // the first.
                    const float* w = &s->weights[size_t(v) * 9];
                    double sum = 0;
                    int heaviest = 0;
                    for (int k = 0; k < 9; k++) {
                        sum += w[k];
                        if (w[k] > w[heaviest])
                            heaviest = k;
                    }
                    EXPECT_NEAR(sum, 1, 1e-5) << name;
                    // The rest position decides the limb.
                    const float* p = &s->positions[size_t(s->vertex_count + v) * 3];
                    double ax = std::fabs(p[0]);
                    // The sides differ by one in the bone number: 0 and 1 lie beyond the elbow, 2
                    // and 3 above it, 4 and 5 below the knee, 6 and 7 above it, and 8 is the
                    // torso. The right side has positive x and the odd number.
                    int right = p[0] > 0;
                    // Within 0.1 ft of an elbow or knee both bones share.
                    int limb = 8;
                    // Must be tested before the limbs: a point at x 0.5 and y 1 belongs to the
                    // torso but would otherwise be taken for upper arm 3. For comparison, x 1.7
                    // and y 1 gives bone 1. Comparing name by pointer works because the loop
                    // copied that very pointer. Points near a joint or matching no region skip the
                    // limb check, but their sum has been checked.
                    if (name == b.rider_plate_model || std::fabs(ax - 0.5) < 1e-4)
                        limb = 8;
                    else if (p[1] > 0.5 && std::fabs(ax - elbow) > 0.1)
                        limb = ax > elbow ? right : 2 + right;
                    else if (p[1] < -0.75 && std::fabs(p[1] - knee) > 0.1)
                        limb = p[1] < knee ? 4 + right : 6 + right;
                    else
                        continue;
                    EXPECT_EQ(heaviest, limb) << name << " vertex " << v << " at " << p[0] << " " << p[1];
                }
            }
    }
}

// Side-on, orthographic: z to the right, y up, 8 x 8 ft per make, drawn in
// 4 x 4 tiles of the 64 x 64 test frame and pasted into the sheet.
constexpr int make_pixels = 4 * gl_test_width;
// The window covers -0.5 to 7.5 ft in both directions at 256 / 8 = 32 pixels per foot. The
// default's front axle at z 1.11 falls in column 51, since 1.61 * 32 is 51.52.
constexpr double view_feet = 8, view_z0 = -0.5, view_y0 = -0.5;

// Draws one complete bike with its rider under the current matrices, leaving projection and view
// to the caller. The textured parts come first, then the white plates with texturing off; the next
// call switches texturing on again.
void draw_make(const bike_info& b)
{
    const float eye[3] = {10, 3, 3.5};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    struct rigid {
        const char* model;
        const char* texture;
        const bike_vec3* at;
    };
    const rigid parts[] = {
        {b.frame_model, b.bike_texture, &b.frame_position},
        {b.fork_upper_model, b.bike_texture, &b.fork_upper_position},
        {b.fork_lower_model, b.bike_texture, &b.fork_lower_position},
        {b.swingarm_model, b.bike_texture, &b.swingarm_position},
        {b.front_wheel_model, b.wheels_texture, &b.front_axle},
        {b.rear_wheel_model, b.wheels_texture, &b.rear_axle},
    };
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    for (const rigid& r : parts) {
        glBindTexture(GL_TEXTURE_2D, tex_load(r.texture));
        const float pos[3] = {(*r.at)[0], (*r.at)[1], (*r.at)[2]};
        // Each part is moved from the same starting matrix. Without the push and pop the offsets
        // would add up from one part to the next.
        glPushMatrix();
        glTranslatef(pos[0], pos[1], pos[2]);
        model_draw_lit_rigid(model_load(r.model), eye, pos, identity);
        glPopMatrix();
    }
    // The rider at rest: every bone where the figure table puts it.
    float pivots[9][3], moves[9][3], rotations[9][9];
    // With identity rotations, a bone's move is just its rest pivot plus the rider position, so
    // the figure keeps its T pose and is shifted as a whole. That shift is already in moves, which
    // is why no matrix is pushed for the body.
    for (int k = 0; k < 9; k++)
        for (int c = 0; c < 3; c++) {
            pivots[k][c] = b.figure_points->at(size_t(3 * k + c));
            moves[k][c] = pivots[k][c] + b.rider_position[size_t(c)];
        }
    for (auto& r : rotations)
        std::copy(identity, identity + 9, r);
    const float rider[3] = {b.rider_position[0], b.rider_position[1], b.rider_position[2]};
    glBindTexture(GL_TEXTURE_2D, tex_load(b.body_texture));
    model_draw_lit(model_load(b.body_model), eye, rider, identity, pivots, moves, rotations, 9);
    // The helmet sits on the neck, facing where the chest faces.
    const float neck[3] = {rider[0] + b.head_point[0], rider[1] + b.head_point[1], rider[2] + b.head_point[2]};
    glBindTexture(GL_TEXTURE_2D, tex_load(b.head_texture));
    glPushMatrix();
    glTranslatef(neck[0], neck[1], neck[2]);
    model_draw_lit_rigid(model_load(b.head_model), eye, neck, identity);
    glPopMatrix();
    // Number plates carry a printed number in the game; plain white here.
    glDisable(GL_TEXTURE_2D);
    // The texture entries are null and not read by the loop below. The front plate takes the
    // position of the upper fork and the side plates that of the frame.
    const rigid plates[] = {
        {b.front_plate_model, nullptr, &b.fork_upper_position},
        {b.side_plates_model, nullptr, &b.frame_position},
    };
    for (const rigid& r : plates) {
        const float pos[3] = {(*r.at)[0], (*r.at)[1], (*r.at)[2]};
        glPushMatrix();
        glTranslatef(pos[0], pos[1], pos[2]);
        model_draw_lit_rigid(model_load(r.model), eye, pos, identity);
        glPopMatrix();
    }
    model_draw_lit(model_load(b.rider_plate_model), eye, rider, identity, pivots, moves, rotations, 9);
}

TEST_F(bike_data, SheetOfEveryMake)
{
    std::vector<const bike_info*> makes;
    std::set<std::string> seen;
    // insert reports true only for a texture not seen before, so model years that share a texture
    // give one picture and the first in the list stands for them.
    for (const bike_info* b : bike_info_list)
        if (b && seen.insert(b->bike_texture).second)
            makes.push_back(b);
    // Rounds up to whole rows: ten makes in three columns give (10 + 2) / 3 = 4 rows.
    const int across = 3, down = int(makes.size() + across - 1) / across;
    const int sheet_w = across * make_pixels, sheet_h = down * make_pixels;
    std::vector<uint8_t> sheet(size_t(sheet_w) * size_t(sheet_h) * 3, 0);  // rows bottom-up
    // Must match the glClearColor call below. The wheel checks take this magenta as proof that
    // nothing was drawn at a point.
    const std::array<uint8_t, 3> clear = {255, 0, 255};

    glViewport(0, 0, gl_test_width, gl_test_height);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    for (size_t i = 0; i < makes.size(); i++) {
        const bike_info& b = *makes[i];
        std::vector<uint8_t> own(size_t(make_pixels) * make_pixels * 3);
        for (int ty = 0; ty < 4; ty++)
            for (int tx = 0; tx < 4; tx++) {
                double tile = view_feet / 4;
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                // Each tile shows a 2 ft square of the window; tile column 1, for example, covers
                // z from 1.5 to 3.5. The whole bike is drawn again for each tile, and the
                // projection decides which part lands in the frame.
                glOrtho(view_z0 + tx * tile, view_z0 + (tx + 1) * tile, view_y0 + ty * tile,
                        view_y0 + (ty + 1) * tile, -20, 20);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glRotatef(90, 0, 1, 0);  // look along -x: world z to the right
                glClearColor(1, 0, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                draw_make(b);
                std::vector<uint8_t> frame = gl_test_read_frame();
                for (int y = 0; y < gl_test_height; y++)
                    for (int x = 0; x < gl_test_width; x++) {
                        std::array<uint8_t, 4> c = gl_test_pixel(frame, x, y);
                        // Position in the 256 pixel wide picture: whole tiles first, then the
                        // pixel inside the tile, times three bytes. The alpha byte is dropped.
                        size_t at = (size_t(ty * gl_test_height + y) * make_pixels + size_t(tx * gl_test_width + x)) * 3;
                        std::copy(c.begin(), c.begin() + 3, own.begin() + long(at));
                    }
            }
        // Looks up the colour at a point given in feet. There is no range check, so the point must
        // lie inside the window.
        auto pixel = [&](double z, double y) {
            int px = int((z - view_z0) / view_feet * make_pixels), py = int((y - view_y0) / view_feet * make_pixels);
            const uint8_t* p = &own[(size_t(py) * make_pixels + size_t(px)) * 3];
            return std::array<uint8_t, 3>{p[0], p[1], p[2]};
        };
        struct wheel {
            const bike_vec3& axle;
            double rim, tube;
        };
        for (const wheel& w : {wheel{b.front_axle, b.front_rim_radius, b.front_tube_radius},
                               wheel{b.rear_axle, b.rear_rim_radius, b.rear_tube_radius}}) {
            // A point 0.1 ft outside the rim, straight below the axle, must be dark. For the
            // default front wheel that is y 0.157, which lands in pixel row 21.
            std::array<uint8_t, 3> tyre = pixel(w.axle[2], w.axle[1] - w.rim - 0.1);
            EXPECT_LT(tyre[0] + tyre[1] + tyre[2], 150) << b.model_name;
            // The next two points lie 0.12 ft outside the tyre, below it and at its outer side,
            // and must show background. The sign picks the side away from the bike: the front
            // wheel at z 1.11 looks towards smaller z and the rear at z 6 towards larger, so no
            // other part is expected there.
            EXPECT_EQ(pixel(w.axle[2], w.axle[1] - w.rim - w.tube - 0.12), clear) << b.model_name;
            EXPECT_EQ(pixel(w.axle[2] + (w.axle[2] > 3 ? 1 : -1) * (w.rim + w.tube + 0.12), w.axle[1]), clear)
                << b.model_name;
        }
        // Rows are stored bottom-up, so the row number is reversed to put the first make at the
        // top left. With four rows, make 0 goes to row 3 and make 4 to column 1 of row 2.
        int col = int(i) % across, row = down - 1 - int(i) / across;
        for (int y = 0; y < make_pixels; y++)
            std::copy(own.begin() + long(size_t(y) * make_pixels * 3), own.begin() + long(size_t(y + 1) * make_pixels * 3),
                      sheet.begin() + long((size_t(row * make_pixels + y) * sheet_w + size_t(col * make_pixels)) * 3));
    }
    // The sheet is written even when a wheel check has failed, since those checks do not end the
    // test, and the picture then helps to see what went wrong.
    std::string out = std::string(RV_RUN_DIR) + "/../bike_sheet.png";
    EXPECT_EQ(image_png_write_rgb(out.c_str(), sheet.data(), sheet_w, sheet_h), 1);
}

}  // namespace
