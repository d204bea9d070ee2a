// Objects of the sample track and their pictures: pines and banners
// (billboards), hay bales and tuff blocks with collision shapes (statues),
// the start flagger, lap board and checkpoint flaggers, ruts and painted
// lines (decals), lighting with fog and a sun flare, and the top-view map.
#include "course.h"
#include "datagen.h"
#include "models.h"
#include "noise.h"
#include "png_writer.h"
#include "terrain.h"

#include <cmath>
#include <cstdio>

namespace {

std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Arguments the format does not use are ignored, so callers pass just what they need. The format
// may hold floating-point conversions only, five at most, and text beyond 255 characters is cut
// off.
std::string fmt(const char* f, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c, d, e);
    return buf;
}

dg_file picture(const std::string& name, const dg_canvas& cv)
{
    return {name, png_encode(cv.rgba8({0.5, 0.5, 0.5, 0}), cv.w, cv.h, png_kind::rgba, true)};
}

// Centre-line point at s moved sideways (positive to the rider's left).
void place(const course& c, double s, double lateral, double& x, double& z)
{
    // (tz, -tx) is the direction of travel turned a quarter turn, so a negative lateral lands on
    // the rider's right. Heading along +z, tangent (0, 1), a lateral of 5 adds 5 to x and leaves z
    // alone.
    const course_sample& p = course_at(c, s);
    x = p.x + p.tz * lateral;
    z = p.z - p.tx * lateral;
}

// ---- pictures ----

dg_canvas pine_picture(uint32_t seed)
{
    dg_canvas cv(128, 256);
    dg_path trunk;
    // Painted first so that the branches cover its upper part; the lowest layer ends at y = 242
    // and leaves the foot showing.
    trunk.rect(58, 200, 70, 256);
    cv.fill(trunk, {0.3, 0.2, 0.12, 1});
    dg_rng rng(seed);
    // From the tip down, each layer starts 28 pixels lower and is 70 tall, so it laps 42 pixels
    // over the one before. The last is 65 pixels to each side and just runs off the 128-pixel
    // canvas.
    for (int layer = 0; layer < 7; layer++) {
        double top = 4 + layer * 28, bottom = top + 70, half = 14 + layer * 8.5;
        dg_path p;
        p.move_to(64, top);
        // Nine points along the hem from left to right; the odd ones are pulled up by 6 to 14
        // pixels, which makes the edge jagged.
        for (int k = 0; k <= 8; k++) {
            double x = 64 + half * (k / 4.0 - 1);
            double y = bottom - ((k % 2) ? 6 + 8 * rng.uniform() : 0);
            p.line_to(x, y);
        }
        // Lower layers are brighter, from 0.75 at the tip to 1.05 at the bottom, and the right
        // half is darkened to 82 percent as if lit from the left. The seed drives both hem and
        // noise, so two seeds give two different trees.
        double shade = 0.75 + 0.05 * layer;
        cv.fill_fn(p, [&](double x, double y) {
            double n = noise_fbm(x / 9, y / 9, seed, 3);
            double k = shade * (0.85 + 0.2 * n) * (x < 64 ? 1.0 : 0.82);
            return dg_rgba{0.1 * k, 0.26 * k, 0.13 * k, 1};
        });
    }
    return cv;
}

dg_canvas banner_picture(const glyph_font& f)
{
    dg_canvas cv(256, 64);
    dg_path all;
    // The cloth takes the upper 48 of 64 rows. Below it only the posts are painted, so the banner
    // stands clear of the ground.
    all.rect(0, 0, 256, 48);
    cv.fill(all, {0.75, 0.1, 0.08, 1});
    dg_path posts;
    posts.rect(4, 0, 10, 64);
    posts.rect(246, 0, 252, 64);
    cv.fill(posts, {0.85, 0.85, 0.85, 1});
    dg_path text;
    double w = glyph_text_width(f, "RUTVALE", 38, 1.0);
    glyph_text(f, "RUTVALE", (256 - w) / 2, 38, 38, 1.0, text);
    cv.fill(text, {1, 1, 1, 1});
    return cv;
}

// A marshal 64 x 128: pose 0 standing, 1 walking; arm 0 down, 1 raised
// with what it holds; holding 0 nothing, 1 a flag, 2 a board face-on,
// 3 a board edge-on.
dg_canvas marshal(const glyph_font& f, int pose, int arm, int holding, dg_rgba flag, const std::string& board)
{
    // Parts are painted from legs to arms, and what the hand holds comes last, so it lies over the
    // body. The flag colour matters only for holding 1 and the board text only for holding 2.
    dg_canvas cv(64, 128);
    dg_path legs;
    if (pose == 0) {
        legs.rect(24, 78, 30, 126);
        legs.rect(34, 78, 40, 126);
    } else {
        legs.segment(30, 80, 20, 124, 6);
        legs.segment(34, 80, 44, 124, 6);
    }
    cv.fill(legs, {0.15, 0.18, 0.3, 1});
    dg_path body;
    body.rect(22, 38, 42, 82);
    cv.fill(body, {1, 0.45, 0.05, 1});
    dg_path head;
    head.circle(32, 28, 8, 32);
    cv.fill(head, {0.9, 0.72, 0.58, 1});
    dg_path arms;
    arms.segment(24, 42, 18, 74, 5);
    // Only this arm moves; the other one hangs down in every pose. Its hand ends at (50, 14) or
    // (46, 74), and the flag code below repeats those points, so change them together.
    if (arm)
        arms.segment(40, 42, 50, 14, 5);
    else
        arms.segment(40, 42, 46, 74, 5);
    cv.fill(arms, {1, 0.45, 0.05, 1});
    if (holding == 1) {
        dg_path pole, cloth;
        double hx = arm ? 50 : 46, hy = arm ? 14 : 74;
        pole.segment(hx, hy + 8, hx, hy - 30, 2);
        cloth.rect(hx, hy - 30, hx + 14, hy - 18);
        if (!arm)
            cloth.rect(hx - 1, hy - 30, hx + 3, hy - 10);
        cv.fill(pole, {0.4, 0.4, 0.4, 1});
        cv.fill(cloth, flag);
    } else if (holding >= 2) {
        dg_path b, t;
        double cx = arm ? 46 : 50, cy = arm ? 14 : 64;
        // Face-on the board is 30 pixels wide with its text centred; edge-on it shrinks to a
        // 4-pixel strip and the text path stays empty.
        if (holding == 2) {
            b.rect(cx - 15, cy - 10, cx + 15, cy + 10);
            double w = glyph_text_width(f, board, 14, 1.0);
            glyph_text(f, board, cx - w / 2, cy + 5, 14, 1.0, t);
        } else {
            b.rect(cx - 2, cy - 10, cx + 2, cy + 10);
        }
        cv.fill(b, {0.95, 0.95, 0.95, 1});
        cv.fill(t, {0.05, 0.05, 0.05, 1});
    }
    return cv;
}

// Lap board on a post: a plain board, "1/2", "1" (last lap) or chequered.
dg_canvas lap_board(const glyph_font& f, int kind)
{
    dg_canvas cv(64, 128);
    dg_path post;
    post.rect(29, 50, 35, 128);
    cv.fill(post, {0.5, 0.5, 0.5, 1});
    dg_path board;
    board.rect(4, 4, 60, 56);
    cv.fill(board, kind == 0 ? dg_rgba{0.1, 0.45, 0.15, 1} : dg_rgba{0.97, 0.97, 0.97, 1});
    if (kind == 3) {
        dg_path dark;
        // Four columns of 14 and four rows of 13 pixels fill the 56 x 52 board exactly. Only the
        // dark squares are drawn, starting at the top left; the light ones are the board itself.
        for (int r = 0; r < 4; r++)
            for (int col = 0; col < 4; col++)
                if ((r + col) % 2 == 0)
                    dark.rect(4 + col * 14, 4 + r * 13, 18 + col * 14, 17 + r * 13);
        cv.fill(dark, {0.05, 0.05, 0.05, 1});
    } else if (kind > 0) {
        std::string t = kind == 1 ? "1/2" : "1";
        dg_path text;
        double em = 34, w = glyph_text_width(f, t, em, 1.0);
        glyph_text(f, t, 32 - w / 2, 42, em, 1.0, text);
        cv.fill(text, {0.05, 0.05, 0.05, 1});
    }
    return cv;
}

dg_canvas flare_picture(int kind)
{
    dg_canvas cv(64, 64);
    dg_path all;
    all.rect(0, 0, 64, 64);
    cv.fill_fn(all, [kind](double x, double y) {
        // Distance from the centre, 1 at the middle of each side and about 1.41 in the corners.
        double r = std::hypot(x - 32, y - 32) / 32;
        // Kind 0 is a glow fading to nothing at r = 1; the max keeps pow from getting a negative
        // base, which would give NaN with this exponent. Kind 1 is a soft ring around r = 0.8.
        // Kind 2 is a flat disc whose rim starts at r = 0.9 with the same 0.55, since 0.1 * 5.5 =
        // 0.55, and falls to zero at 1.
        double a = kind == 0 ? std::pow(std::max(0.0, 1 - r), 2.2)
                 : kind == 1 ? std::exp(-std::pow((r - 0.8) / 0.08, 2))
                             : (r < 0.9 ? 0.55 : std::max(0.0, (1 - r) * 5.5));
        return dg_rgba{1, 1, 1, a};
    });
    return cv;
}

dg_canvas decal_rut()
{
    dg_canvas cv(32, 128);
    dg_path all;
    all.rect(0, 0, 32, 128);
    cv.fill_fn(all, [](double x, double y) {
        // Opacity is strongest on the middle line and drops to zero at both sides; halfway out, at
        // x = 8, it is 0.75 of the full 0.55.
        double across = std::fabs(x - 16) / 16;
        // Fades the first and last 24 rows, so that ruts laid end over end blend into a continuous
        // groove.
        double along = std::min(y, 128 - y) / 24;
        double a = std::clamp(1 - across * across, 0.0, 1.0) * std::clamp(along, 0.0, 1.0);
        double n = 0.8 + 0.2 * noise_fbm(x / 4, y / 4, 61, 2);
        return dg_rgba{0.22 * n, 0.15 * n, 0.1 * n, 0.55 * a};
    });
    return cv;
}

// A painted line across the track: u runs along the track, v across it.
dg_canvas decal_line(bool chequered)
{
    dg_canvas cv(32, 256);
    dg_path all;
    all.rect(0, 0, 32, 256);
    cv.fill_fn(all, [chequered](double x, double y) {
        // Squares of 8 texels: four along the track and 32 across it.
        bool black = chequered && (((int)(x / 8) + (int)(y / 8)) % 2 == 0);
        // Only the two long edges are softened, over 3 texels. The ends stay hard.
        double edge = std::min({x, 32 - x}) / 3;
        double a = std::clamp(edge, 0.0, 1.0) * 0.9;
        return black ? dg_rgba{0.05, 0.05, 0.05, a} : dg_rgba{0.97, 0.97, 0.95, a};
    });
    return cv;
}

dg_canvas straw_picture()
{
    dg_canvas cv(128, 128);
    dg_path all;
    all.rect(0, 0, 128, 128);
    cv.fill_fn(all, [](double x, double y) {
        // Noise stretched far more in y than in x gives straws running along y. The band darkens
        // strips about 3 texels wide around x = 21, 64 and 107, like the strings around a bale.
        double n = noise_fbm(x / 2.5, y / 14, 71, 3), band = std::fabs(std::fmod(x, 43) - 21) < 1.5 ? 0.6 : 1;
        double k = (0.85 + 0.2 * n) * band;
        return dg_rgba{0.86 * k, 0.72 * k, 0.38 * k, 1};
    });
    return cv;
}

dg_canvas plastic_picture(dg_rgba colour)
{
    dg_canvas cv(128, 128);
    dg_path all;
    all.rect(0, 0, 128, 128);
    cv.fill_fn(all, [colour](double x, double y) {
        // The bottom 16 rows are darker by a fixed 0.25, which gives the block a shaded foot.
        double k = 0.92 + 0.08 * noise_fbm(x / 20, y / 20, 83, 2) - (y > 112 ? 0.25 : 0);
        return dg_rgba{colour.r * k, colour.g * k, colour.b * k, 1};
    });
    return cv;
}

// ---- files ----

std::string billboards(const course& c, const std::string& folder)
{
    std::string s;
    // All placement draws come from this one generator, so adding, removing or reordering a draw
    // moves every tree after it.
    dg_rng rng(2010);
    const double margin = 12;
    int placed = 0;
    // Rejected spots count as tries, so the loop ends even if the field has no room for 900 trees;
    // there may then be fewer.
    for (int tries = 0; tries < 20000 && placed < 900; tries++) {
        double x = margin + rng.uniform() * (course_field - 2 * margin);
        double z = margin + rng.uniform() * (course_field - 2 * margin);
        course_hit hit = course_nearest(c, x, z);
        // hit.s and hit.dist are used only when hit.near is set. A spot with no course near it
        // skips the clearance test; the others must be at least 45 beyond the track's edge.
        double hw = hit.near ? course_half_width(c, hit.s) : 0;
        if (hit.near && hit.dist < hw + 45)
            continue;
        // Woods thicken toward the field's edges.
        double edge = std::min({x, z, course_field - x, course_field - z});
        // Within 220 of the field's edge every spot that passed is kept, further in about one in
        // four.
        double keep = edge < 220 ? 1.0 : 0.25;
        if (rng.uniform() > keep)
            continue;
        double h = 26 + 30 * rng.uniform();
        // Red and blue share a value from 200 up while green stays at 255, so the tint ranges from
        // light green to nearly white: 200 gives #c8ffc8#.
        int tint = 200 + (int)(55 * rng.uniform());
        const char* tex = rng.uniform() < 0.5 ? "pine.png" : "pine2.png";
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x#", tint, 255, tint);
        s += fmt("[%f %f %f] %f %f ", x, -0.5, z, h, 0.5) + colour + "@" + folder + "/" + tex + "\n";
        placed++;
    }
    // Banners beside the straights, a few feet outside the track.
    for (int row = 0; row < 4; row++) {
        // Rows start from waypoints 0, 6, 13 and 20, so the course needs at least 21 waypoints.
        // The banners of a row stand 90, 200 and 310 further along.
        double s0 = c.waypoint_s[row == 0 ? 0 : row == 1 ? 6 : row == 2 ? 13 : 20];
        for (int k = 0; k < 3; k++) {
            double at = s0 + 90 + k * 110, x, z;
            // The minus puts them on the rider's right, 9 outside the track's edge.
            place(c, at, -(course_half_width(c, at) + 9), x, z);
            s += fmt("[%f %f %f] %f %f ", x, 0.0, z, 4.0, 4.0) + "@" + folder + "/banner.png\n";
        }
    }
    return s;
}

std::string statue_line(double x, double z, double angle, const std::string& model, const std::string& tex,
                        const std::string& shape)
{
    return fmt("[%f %f %f] %f ", x, 0.0, z, angle) + model + " " + tex + " " + shape + "\n";
}

// Tuff blocks along the inside of every turn, hay bales along both sides of
// the start straight.
std::string statues(const course& c, const std::string& folder)
{
    std::string s, at = "@" + folder + "/";
    // The step is the block's length of 6, as built in track_objects, plus a gap of 0.5. Change
    // the two together.
    for (double p = 0; p < c.length; p += 6.5) {
        const course_sample& q = course_at(c, p);
        // Skips stretches with a curvature below 0.01, that is, a turn radius above 100.
        if (std::fabs(q.curvature) * 60 < 0.6)
            continue;
        // Positive curvature is a turn to the left, so the inside is at a positive lateral.
        double side = q.curvature > 0 ? 1 : -1;
        double x, z;
        place(c, p, side * (course_half_width(c, p) + 3), x, z);
        // Colours alternate by step number along the lap, so neighbouring blocks in a turn always
        // differ.
        const char* colour = ((int)(p / 6.5)) % 2 ? "tuffblock-blue.png" : "tuffblock-white.png";
        // Lines up the model's long x axis with the track: where the course heads along +x the
        // angle is zero.
        s += statue_line(x, z, std::atan2(-q.tz, q.tx), at + "tuffblock.qb", at + colour, at + "tuffblock.shp");
    }
    // Bales are 4 long, so a step of 4.4 leaves gaps of 0.4; this gives 35 on each side.
    for (double p = 10; p < 160; p += 4.4)
        for (double side : {-1.0, 1.0}) {
            const course_sample& q = course_at(c, p);
            double x, z;
            place(c, p, side * (course_half_width(c, p) + 3), x, z);
            s += statue_line(x, z, std::atan2(-q.tz, q.tx), at + "haybale.qb", at + "haybale.png", at + "haybale.shp");
        }
    return s;
}

std::string flaggers(const course& c, const std::string& folder)
{
    std::string at = "@" + folder + "/";
    double ax, az, bx, bz;
    // The start flagger's line holds two places, both 14 ahead of the start: the middle of the
    // track first, then a spot 8 beyond the right edge.
    double front = c.start_s + 14;
    place(c, front, 0, ax, az);
    place(c, front, -(course_half_width(c, front) + 8), bx, bz);
    std::string s = fmt("[%f %f %f] ", ax, 0.0, az) + fmt("[%f %f %f] %f %f ", bx, 0.0, bz, 6.0, 0.5) +
                    fmt("%f ", 1.5);
    // The names and their order must match the five flagger-start pictures made in track_objects.
    for (int i = 1; i <= 5; i++)
        s += at + "flagger-start" + std::to_string(i) + ".png ";
    s += "\n";
    double lx, lz, line = course_lap_line(c);
    place(c, line, course_half_width(c, line) + 7, lx, lz);
    // The four pictures go from the plain board over half distance and last lap to the chequered
    // one, in the order of lap_board's kinds 0 to 3.
    s += fmt("[%f %f %f] %f %f ", lx, 0.0, lz, 8.0, 0.5) + at + "lapboard.png " + at + "lapboard-half.png " +
         at + "lapboard-last.png " + at + "lapboard-finish.png\n";
    // A marshal before every jump, watching the gates just beyond it.
    std::vector<double> gates = course_gate_s(c);
    for (const course_feature& f : c.features) {
        // The marshal stands 10 before the start of the jump, 8 outside the left edge.
        double p = f.s - 10, x, z;
        place(c, p, course_half_width(c, p) + 8, x, z);
        int ahead[2] = {0, 0};
        double best[2] = {1e30, 1e30};
        for (int g = 0; g < (int)gates.size(); g++) {
            // Distance from the marshal forward to the gate, wrapped around the lap. The added two
            // laps keep the value positive for gates behind: on a lap of 1000, a gate at 50 seen
            // from 900 gives 1150, wrapped to 150.
            double d = std::fmod(gates[g] - p + 2 * c.length, c.length);
            // One pass keeps the two smallest distances; a new nearest gate pushes the old one to
            // second place, so ahead[0] is always the closer one.
            if (d < best[0]) {
                best[1] = best[0];
                ahead[1] = ahead[0];
                best[0] = d;
                ahead[0] = g;
            } else if (d < best[1]) {
                best[1] = d;
                ahead[1] = g;
            }
        }
        s += fmt("[%f %f %f] %f %f ", x, 0.0, z, 6.0, 0.5) + std::to_string(ahead[0]) + " " +
             std::to_string(ahead[1]) + " -1 -1 " + at + "flagger.png " + at + "flagger-alert.png\n";
    }
    return s;
}

std::string decals(const course& c, const std::string& folder)
{
    std::string s, at = "@" + folder + "/";
    auto across = [&](double p, const char* tex, double thick) {
        const course_sample& q = course_at(c, p);
        double hw = course_half_width(c, p);
        // Length axis (sin a, cos a) across the track, width along it.
        double angle = std::atan2(q.tz, -q.tx);
        // The line reaches 2 beyond the track on each side. The last number is width divided by
        // length: with a half width of 20 and a thickness of 4 it is 4 / 44, about 0.091.
        s += fmt("[%f %f] %f %f %f ", q.x, q.z, angle, 2 * hw + 4, thick / (2 * hw + 4)) + at + tex + "\n";
    };
    across(c.start_s - 1.5, "startline.png", 1.5);
    across(course_lap_line(c), "finishline.png", 4);
    // Ruts through the turns, on the inside line and a wider one.
    dg_rng rng(77);
    // Ruts are 7 long and laid every 5, so each overlaps the next by 2, about where the picture
    // fades out.
    for (double p = 0; p < c.length; p += 5) {
        const course_sample& q = course_at(c, p);
        // This limit is lower than the one for tuff blocks, a radius of 150 instead of 100, so
        // ruts also appear in gentler bends.
        if (std::fabs(q.curvature) * 60 < 0.4)
            continue;
        double side = q.curvature > 0 ? 1 : -1, hw = course_half_width(c, p);
        // Lanes are fractions of the half width, positive toward the inside: at a half width of 20
        // they lie 9 and 2 inside the centre line and 6 outside it. Each rut is then shifted by up
        // to 0.5 at random.
        for (double lane : {0.45, 0.1, -0.3}) {
            double x, z;
            place(c, p, side * hw * lane + (rng.uniform() - 0.5), x, z);
            // Here the length axis is the direction of travel itself, unlike the lines above. The
            // width is 7 * 0.22 = 1.54.
            s += fmt("[%f %f] %f %f %f ", x, z, std::atan2(q.tx, q.tz), 7.0, 0.22) + at + "rut.png\n";
        }
    }
    return s;
}

std::string lighting(const std::string& folder)
{
    // The direction goes into both sun_vector and flare_vector, so the flare stays in line with
    // the light.
    const sun_light& sun = track_sun();
    std::string at = "@" + folder + "/";
    std::string s = fmt("sun_vector [ %f %f %f ]\n", sun.dir[0], sun.dir[1], sun.dir[2]);
    s += fmt("sun_color [ %f %f %f ]\n", sun.colour[0], sun.colour[1], sun.colour[2]);
    s += fmt("ambient [ %f %f %f ]\n", sun.ambient[0], sun.ambient[1], sun.ambient[2]);
    s += "global_ambient [ 0.200000 0.200000 0.220000 ]\n";
    s += "fog [ 0.740000 0.810000 0.900000 ] 0.000800\n";
    // The sky pictures are named without the track's folder, unlike the flare pictures below.
    s += "sky_n @sky-n.ppm\nsky_e @sky-e.ppm\nsky_s @sky-s.ppm\nsky_w @sky-w.ppm\nsky_u @sky-u.ppm\n";
    s += "sky_env @sky-env.ppm\n";
    // Five elements share three pictures, with ring and disc used twice in different colours.
    s += "flare_element [ 0 1 ] [ 1 0.95 0.8 ] 0.3 " + at + "flare-glow.png\n";
    s += "flare_element [ 0 0.55 ] [ 0.35 0.5 0.35 ] 0.07 " + at + "flare-ring.png\n";
    s += "flare_element [ 0 0.2 ] [ 0.3 0.3 0.5 ] 0.04 " + at + "flare-disc.png\n";
    s += "flare_element [ 0 -0.35 ] [ 0.45 0.35 0.2 ] 0.09 " + at + "flare-ring.png\n";
    s += "flare_element [ 0 -0.8 ] [ 0.3 0.4 0.5 ] 0.14 " + at + "flare-disc.png\n";
    s += fmt("flare_vector [ %f %f %f ]\n", sun.dir[0], sun.dir[1], sun.dir[2]);
    return s;
}

// Top view of the whole field (x to the right, z down), the course as a
// light ribbon, jumps marked, the lap line chequered.
dg_canvas map_picture(const course& c)
{
    constexpr int size = 512;
    // Pixels per course unit; positions and widths below are multiplied by it, so the whole field
    // fills the picture.
    const double k = size / course_field;
    dg_canvas cv(size, size);
    dg_path back;
    back.rect(0, 0, size, size);
    cv.fill(back, {0.05, 0.12, 0.05, 0.3});
    // Draws the stretch s0..s1 in pieces of 3, each as wide as the track at its start, with the
    // last one cut short at s1. The circle at each start fills the wedge that opens between pieces
    // in a bend. extra is in course units and widens the whole ribbon, not each side.
    auto ribbon = [&](double s0, double s1, double extra, dg_rgba colour) {
        for (double p = s0; p < s1; p += 3) {
            const course_sample& a = course_at(c, p);
            const course_sample& b = course_at(c, std::min(p + 3, s1));
            double w = (2 * course_half_width(c, p) + extra) * k;
            dg_path seg;
            seg.segment(a.x * k, a.z * k, b.x * k, b.z * k, w);
            seg.circle(a.x * k, a.z * k, w / 2, 16);
            cv.fill(seg, colour);
        }
    };
    // Three full passes, and the order matters: the dark one is 10 wider and leaves a rim of 5 on
    // each side of the light one, and the jumps go on top of both.
    ribbon(0, c.length, 10, {0.1, 0.08, 0.05, 0.9});
    ribbon(0, c.length, 0, {0.92, 0.86, 0.72, 1});
    for (const course_feature& f : c.features)
        ribbon(f.s, f.s + f.length, 0, {0.95, 0.5, 0.1, 1});
    const course_sample& q = course_at(c, course_lap_line(c));
    double hw = course_half_width(c, course_lap_line(c)) * k;
    // Six squares, each a third of the half width, run from one edge of the track to the other and
    // reach 4 pixels forward. Odd negative i gives a remainder of -1, so the test against 0 still
    // alternates the colours.
    for (int i = -3; i < 3; i++) {
        dg_path sq;
        double lx = q.tz, lz = -q.tx, s0 = i / 3.0 * hw, s1 = (i + 1) / 3.0 * hw;
        sq.polygon({{q.x * k + lx * s0, q.z * k + lz * s0}, {q.x * k + lx * s1, q.z * k + lz * s1},
                    {q.x * k + lx * s1 + q.tx * 4, q.z * k + lz * s1 + q.tz * 4},
                    {q.x * k + lx * s0 + q.tx * 4, q.z * k + lz * s0 + q.tz * 4}});
        cv.fill(sq, (i % 2 == 0) ? dg_rgba{0, 0, 0, 1} : dg_rgba{1, 1, 1, 1});
    }
    return cv;
}

} // namespace

// Text files come first, then the pictures and models they refer to. The references are plain
// strings put together in the functions above, so renaming a file here means changing the name
// there too.
std::vector<dg_file> track_objects(const glyph_font& f, const std::string& folder)
{
    const course& c = course_get();
    std::string at = folder + "/";
    std::vector<dg_file> out;
    out.push_back({at + "billboards", bytes(billboards(c, folder))});
    out.push_back({at + "statues", bytes(statues(c, folder))});
    out.push_back({at + "flaggers", bytes(flaggers(c, folder))});
    out.push_back({at + "decals", bytes(decals(c, folder))});
    out.push_back({at + "lighting", bytes(lighting(folder))});
    out.push_back(picture(at + "map.png", map_picture(c)));

    out.push_back(picture(at + "pine.png", pine_picture(3)));
    out.push_back(picture(at + "pine2.png", pine_picture(8)));
    out.push_back(picture(at + "banner.png", banner_picture(f)));
    const dg_rgba yellow{1, 0.85, 0.1, 1};
    // The five steps in order: board raised face-on, raised edge-on, lowered, walking with it, and
    // standing empty-handed.
    out.push_back(picture(at + "flagger-start1.png", marshal(f, 0, 1, 2, yellow, "30")));
    out.push_back(picture(at + "flagger-start2.png", marshal(f, 0, 1, 3, yellow, "")));
    out.push_back(picture(at + "flagger-start3.png", marshal(f, 0, 0, 3, yellow, "")));
    out.push_back(picture(at + "flagger-start4.png", marshal(f, 1, 0, 3, yellow, "")));
    out.push_back(picture(at + "flagger-start5.png", marshal(f, 0, 0, 0, yellow, "")));
    out.push_back(picture(at + "flagger.png", marshal(f, 0, 0, 1, yellow, "")));
    out.push_back(picture(at + "flagger-alert.png", marshal(f, 0, 1, 1, yellow, "")));
    out.push_back(picture(at + "lapboard.png", lap_board(f, 0)));
    out.push_back(picture(at + "lapboard-half.png", lap_board(f, 1)));
    out.push_back(picture(at + "lapboard-last.png", lap_board(f, 2)));
    out.push_back(picture(at + "lapboard-finish.png", lap_board(f, 3)));
    out.push_back(picture(at + "flare-glow.png", flare_picture(0)));
    out.push_back(picture(at + "flare-ring.png", flare_picture(1)));
    out.push_back(picture(at + "flare-disc.png", flare_picture(2)));
    out.push_back(picture(at + "rut.png", decal_rut()));
    out.push_back(picture(at + "startline.png", decal_line(false)));
    out.push_back(picture(at + "finishline.png", decal_line(true)));

    qb_mesh bale;
    // The box is 4 long, 2 high and 2 deep and stands on y = 0; the bale spacing in statues relies
    // on the length.
    qb_box(bale, -2, 2, 0, 2, -1, 1);
    bale.shininess = 2;
    out.push_back({at + "haybale.qb", bytes(qb_text({bale}))});
    // The collision shape is three spheres in a row along the bale's long axis.
    out.push_back({at + "haybale.shp", bytes(shp_text({{-1.05, 1, 0, 1.05, 0.8, 4000, 600},
                                                        {0, 1, 0, 1.05, 0.8, 4000, 600},
                                                        {1.05, 1, 0, 1.05, 0.8, 4000, 600}}))});
    out.push_back(picture(at + "haybale.png", straw_picture()));
    qb_mesh block;
    // 6 long, 2.2 high and 1.8 deep, also standing on y = 0.
    qb_box(block, -3, 3, 0, 2.2, -0.9, 0.9);
    block.shininess = 30;
    out.push_back({at + "tuffblock.qb", bytes(qb_text({block}))});
    std::vector<shp_sphere> block_shape;
    // Four spheres 1.4 apart and centred on the block cover its greater length; their last two
    // values are higher than the bale's.
    for (double x : {-2.1, -0.7, 0.7, 2.1})
        block_shape.push_back({x, 1.0, 0, 0.95, 0.5, 15000, 1500});
    out.push_back({at + "tuffblock.shp", bytes(shp_text(block_shape))});
    out.push_back(picture(at + "tuffblock-blue.png", plastic_picture({0.1, 0.3, 0.8, 1})));
    out.push_back(picture(at + "tuffblock-white.png", plastic_picture({0.92, 0.92, 0.92, 1})));
    return out;
}
