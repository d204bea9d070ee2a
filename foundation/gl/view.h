#pragma once
// The per-frame view projection and the 2-D overlay frame it defines: an
// overlay drawn with an identity model-view matrix on the plane z = -1
// covers the window exactly when it spans -view_half_width..view_half_width
// by -view_half_height..view_half_height, y up.

// Half extents of the view plane at distance 1, set by view_set_projection.
extern float view_half_width;
extern float view_half_height;

// Viewport and perspective for a frame of width x height pixels and a
// field of view in degrees ("Field Of View"); a side of 0 counts as 1.
void view_set_projection(float width, float height, double fov);

// The half extents for a frame and field of view in degrees; the angle
// always spans the width of a 4:3 area.
void view_half_extents(float width, float height, double fov, float* half_w, float* half_h);

// A flat rectangle in the current matrix at z = 0; leaves texturing and
// blending off.
void draw_rect(float r, float g, float b, float a, float x0, float y0, float x1, float y1);
