#pragma once
// Text in the main font, one unit per line height, drawn in the current
// matrix from a pen at (0, 0) whose lines run downwards; and the digit
// fonts stamped into pixel buffers.

// Width in line heights of the text's last line.
float text_width(const char* text);

// Leave blending and texturing on.
void text_draw_rgba(float r, float g, float b, float a, const char* text);
void text_draw_white(const char* text);
// A shadow of half the alpha shifted by (1/16, -1/16), then the text.
void text_draw_shadowed(float r, float g, float b, float a, const char* text);
void text_draw_white_shadowed(const char* text);

// Stamps the text centred into an RGBA buffer of width x height with the
// digit fonts (the condensed ones when the text is too wide).
void text_render_to_image(unsigned char* rgba, int width, int height, float r, float g, float b,
                          float a, const char* text);
