#pragma once
// Textures that carry text. Main thread only, with the context current.

// White text on transparent white (a number plate), RGBA, its outer ring
// transparent on every level; the sizes take the wrap flag of
// tex_create. tex_delete_text frees it and takes back exactly the texture
// memory it counted.
unsigned tex_create_text(const char* text, int w_and_flag, int h_and_flag);
void tex_delete_text(unsigned tid, int w_and_flag, int h_and_flag);
