/*
 * Collision kernels: wheel and sphere against one triangle.
 *
 * Edge k of a triangle runs from v[k] to v[k+1 mod 3]; a point lies outside
 * it when it is on the far side of the edge's outward normal e_k x n. The
 * wheel kernel works from the rim's lowest point with respect to the
 * triangle's plane (over the face, crossing it, or wholly behind it) and
 * falls back to the closest approach of the rim circle to the triangle's
 * edges and corners, found by a few Newton steps per edge line. Where a
 * direction would come out of a zero-length vector the face normal stands
 * in, so no result is ever NaN for a sound triangle.
 */
#include "bike/collision/geometry.h"

#include <cfloat>

namespace {

constexpr float circle_axis_slack = 0.000001f;
constexpr float sphere_min_offset = 0.000001f;
constexpr float axle_parallel_sine = 0.000001f;
constexpr float touch_distance = 1.0f / 1048576.0f;      // 2^-20
constexpr float short_direction = 1.0f / 1024.0f;        // 2^-10
constexpr float short_direction_sq = 1.0f / 1048576.0f;  // 2^-20
constexpr float flat_derivative = 1.0f / 1073741824.0f;  // 2^-30
constexpr int newton_steps = 4;
constexpr float solve_margin = 0.001f;  // feet, far above the search's rounding

geom_vec face_normal(const geom_triangle& tri)
{
    return geom_cross(tri[1] - tri[0], tri[2] - tri[0]);
}

geom_vec edge_vector(const geom_triangle& tri, int k)
{
    return tri[size_t((k + 1) % 3)] - tri[size_t(k)];
}

geom_vec unit(geom_vec v) { return v * (1.0f / geom_length(v)); }

int outside_edge(const geom_triangle& tri, geom_vec n, int k, geom_vec p)
{
    return geom_dot(geom_cross(edge_vector(tri, k), n), p - tri[size_t(k)]) > 0;
}

int inside_all(const geom_triangle& tri, geom_vec n, geom_vec p)
{
    return !outside_edge(tri, n, 0, p) && !outside_edge(tri, n, 1, p) &&
           !outside_edge(tri, n, 2, p);
}

// The same test seen from above: the edges' outward normals e_k x (0, 1, 0).
int inside_plan(const geom_triangle& tri, geom_vec p) { return inside_all(tri, {0, 1, 0}, p); }

// Nearest point of the triangle to p (by the regions of its corners, edges
// and face).
geom_vec closest_on_triangle(geom_vec p, const geom_triangle& tri)
{
    geom_vec a = tri[0], b = tri[1], c = tri[2];
    geom_vec ab = b - a, ac = c - a, ap = p - a;
    float d1 = geom_dot(ab, ap), d2 = geom_dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    geom_vec bp = p - b;
    float d3 = geom_dot(ab, bp), d4 = geom_dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    geom_vec cp = p - c;
    float d5 = geom_dot(ab, cp), d6 = geom_dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Sphere pushed away from a boundary point at offset d from its centre.
geom_contact sphere_from_offset(geom_vec centre, float radius, geom_vec d, geom_vec n)
{
    float len = geom_length(d);
    geom_vec normal = len < sphere_min_offset ? unit(n) : d * (1.0f / len);
    return {radius - len, centre - normal * radius, normal};
}

// Stationarity of the distance from a point on an edge line to the rim,
// squared to be free of the square root: f and its derivative at lambda.
struct edge_quartic {
    float R2, E, p, q, t, a;
    geom_vec e, d;

    void eval(float lambda, float* f, float* df) const
    {
        float k = E - q * q / a;
        float g1 = lambda * k - (p - q * t / a);
        float g2 = lambda * E - p;
        geom_vec u = e * lambda - d;
        float z = lambda * q - t;
        float g3 = geom_dot(u, u) - z * z / a;
        *f = R2 * g1 * g1 - g2 * g2 * g3;
        if (df)
            *df = 2 * R2 * g1 * k - 2 * g2 * E * g3 - 2 * g2 * g2 * g1;
    }

    float refine(float lambda) const
    {
        for (int i = 0; i < newton_steps; i++) {
            float f, df;
            eval(lambda, &f, &df);
            if (std::fabs(df) < flat_derivative)
                break;
            float next = lambda - f / df, f_next;
            eval(next, &f_next, nullptr);
            if (std::fabs(f_next) > std::fabs(f))
                break;
            lambda = next;
        }
        return lambda;
    }
};

}  // namespace

geom_vec geom_closest_on_circle(geom_vec centre, geom_vec axis, float radius, geom_vec point)
{
    float a = geom_dot(axis, axis);
    auto flatten = [&](geom_vec v) { return a > 0 ? v - axis * (geom_dot(v, axis) / a) : v; };
    geom_vec w = flatten(point - centre);
    // Near the axis any direction in the rim plane will do: try the corners
    // of a cube of side radius until one is far enough off the axis.
    for (int k = 1; geom_dot(w, w) < radius * circle_axis_slack && k < 8; k++)
        w = flatten({k & 1 ? radius : 0, k & 2 ? radius : 0, k & 4 ? radius : 0});
    float len = geom_length(w);
    if (len == 0)
        return centre;
    return centre + w * (radius / len);
}

int geom_ray_plane(geom_vec line_point, geom_vec direction, geom_vec plane_point,
                   geom_vec plane_normal, geom_vec* out)
{
    float s = geom_dot(direction, plane_normal);
    if (s == 0) {
        *out = line_point;
        return 0;
    }
    *out = line_point + direction * (geom_dot(plane_normal, plane_point - line_point) / s);
    return 1;
}

geom_contact geom_sphere_triangle_depth(geom_vec centre, float radius, const geom_triangle& tri)
{
    geom_vec n = face_normal(tri);
    int outside[3];
    for (int k = 0; k < 3; k++)
        outside[k] = outside_edge(tri, n, k, centre);

    if (outside[0] || outside[1] || outside[2]) {
        // Only an edge the centre lies outside of can hold the nearest
        // point; failing those, it is a corner.
        for (int k = 0; k < 3; k++) {
            if (!outside[k])
                continue;
            geom_vec e = edge_vector(tri, k), rel = centre - tri[size_t(k)];
            float t = geom_dot(rel, e) / geom_dot(e, e);
            if (t >= 0 && t <= 1)
                return sphere_from_offset(centre, radius, rel - e * t, n);
        }
        int nearest = 0;
        float best = FLT_MAX;
        for (int k = 0; k < 3; k++) {
            geom_vec rel = centre - tri[size_t(k)];
            if (geom_dot(rel, rel) < best) {
                best = geom_dot(rel, rel);
                nearest = k;
            }
        }
        return sphere_from_offset(centre, radius, centre - tri[size_t(nearest)], n);
    }

    geom_vec normal = unit(n);
    float height = geom_dot(centre - tri[0], normal);
    geom_contact face{radius - height, centre - normal * radius, normal};
    // A centre far behind the plane still counts while it is under the face
    // in plan view: a body that tunnelled through is pushed back up.
    if (height < -radius && !inside_plan(tri, centre))
        face.depth = 0;
    return face;
}

geom_contact geom_torus_triangle_depth(geom_vec C, geom_vec A, float R, float r,
                                       const geom_triangle& tri, float deepest)
{
    geom_vec n = face_normal(tri);
    float nn = geom_dot(n, n);
    geom_vec g = geom_cross(geom_cross(n, A), A);
    float gl = geom_length(g);
    // An axle along the normal leaves the rim's lowest point undefined.
    if (!(gl > axle_parallel_sine * std::sqrt(nn) * geom_dot(A, A)))
        return {0, C, n};
    geom_vec w = g * (1.0f / gl);
    if (geom_dot(w, n) > 0)
        w = -w;

    geom_vec low = C + w * R, high = C - w * R;
    float h_low = geom_dot(low - tri[0], n), h_high = geom_dot(high - tri[0], n);
    geom_vec foot = low - n * (h_low / nn);
    geom_vec normal = n * (1.0f / std::sqrt(nn));

    if (h_low > 0) {
        if (inside_all(tri, n, low))
            return {r - geom_length(low - foot), geom_closest_on_circle(C, A, R, foot) - normal * r,
                    normal};
    } else if (h_high > 0) {
        geom_vec X;
        geom_ray_plane(C, w, tri[0], n, &X);
        if (inside_all(tri, n, X))
            return {geom_length(low - foot) + r, geom_closest_on_circle(C, A, R, low) - normal * r,
                    normal};
        // An edge that passes through the rim's disc: the tyre sits on it.
        for (int k = 0; k < 3; k++) {
            int k1 = (k + 1) % 3;
            int side0 = geom_dot(tri[size_t(k)] - C, A) <= 0;
            int side1 = geom_dot(tri[size_t(k1)] - C, A) <= 0;
            if (!outside_edge(tri, n, k, X) || side0 == side1)
                continue;
            geom_vec e = edge_vector(tri, k), Y;
            geom_ray_plane(tri[size_t(k)], e, C, A, &Y);
            if (geom_dot(Y - C, Y - C) >= R * R)
                continue;
            geom_vec t = geom_cross(Y - C, A);
            if (geom_dot(t, n) < 0)
                t = -t;
            geom_vec en = geom_cross(e, t);
            float len = geom_length(en);
            geom_vec dir = len < short_direction ? normal : en * (1.0f / len);
            return {r - touch_distance, geom_closest_on_circle(C, A, R, Y) - dir * r, dir};
        }
    } else if (inside_plan(tri, C)) {
        return {2 * R, low, {0, 1, 0}};
    }

    // No point of the rim comes nearer to the triangle than its distance
    // from the centre less R: beyond the tube's reach the search cannot
    // find a touch, and the depth is left at that (negative) bound. The
    // same bound, with the margin, tells when the search cannot beat
    // `deepest`.
    float beyond = geom_length(closest_on_triangle(C, tri) - C) - R;
    if (beyond > r + solve_margin || r - beyond + solve_margin <= deepest)
        return {r - beyond, C, normal};
    geom_contact out{};
    float distance = geom_torus_triangle_solve(C, A, R, r, tri, n, &out);
    out.depth = r - distance;
    return out;
}

float geom_torus_triangle_solve(geom_vec C, geom_vec A, float R, float r, const geom_triangle& tri,
                                geom_vec reference_normal, geom_contact* out)
{
    float a = geom_dot(A, A);
    float best = FLT_MAX;
    int winner = 0;  // 0..2 edges, 3..5 vertices
    geom_vec best_point{};

    for (int k = 0; k < 3; k++) {
        geom_vec T = tri[size_t(k)], e = edge_vector(tri, k), d = C - T;
        edge_quartic quartic{
            R * R, geom_dot(e, e), geom_dot(e, d), geom_dot(e, A), geom_dot(d, A), a, e, d};
        float lambda0 = quartic.p / quartic.E;
        geom_vec g = geom_cross(geom_cross(e, A), A);
        float gg = geom_dot(g, g);
        float delta = gg >= R * circle_axis_slack
                          ? std::fabs(geom_dot(g * (R / std::sqrt(gg)), e)) / quartic.E
                          : R * 0.001f;
        float edge_best = FLT_MAX;
        geom_vec edge_point{};
        for (float start : {lambda0 - delta, lambda0 + delta}) {
            float lambda = std::fmin(std::fmax(quartic.refine(start), 0.0f), 1.0f);
            geom_vec P = T + e * lambda;
            float dist = geom_length(geom_closest_on_circle(C, A, R, P) - P);
            if (dist < edge_best) {
                edge_best = dist;
                edge_point = P;
            }
        }
        if (edge_best < best) {
            best = edge_best;
            best_point = edge_point;
            winner = k;
        }
    }

    for (int k = 0; k < 3; k++) {
        geom_vec v = tri[size_t(k)] - C;
        geom_vec proj = v - A * (geom_dot(v, A) / a);
        float pl = geom_length(proj);
        if (pl > R)
            proj = proj * (R / pl);
        float dist = geom_length(v - proj);
        if (dist < best) {
            best = dist;
            winner = 3 + k;
        }
    }

    if (winner >= 3) {
        geom_vec V = tri[size_t(winner - 3)];
        out->point = V;
        out->normal = geom_dot(V - C, A) > 0 ? -A : A;
        return best;
    }

    geom_vec P = best_point, Q = geom_closest_on_circle(C, A, R, P);
    if (best > touch_distance) {
        out->point = P;
        out->normal = Q - P;
        return best;
    }
    // Touching: the direction from the rim's tangent and the edge.
    geom_vec t = geom_cross(Q - C, A);
    if (geom_dot(t, reference_normal) < 0)
        t = -t;
    geom_vec en = geom_cross(edge_vector(tri, winner), t);
    out->normal = geom_dot(en, en) < short_direction_sq ? unit(reference_normal) : unit(en);
    out->point = Q - out->normal * r;
    return best;
}
