#pragma once
// Shader programs: not built yet.

int shader_init();
