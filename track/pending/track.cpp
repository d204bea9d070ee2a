#include "track/editor/editor.h"

// The editor's keys, save and object tools: not built yet.
int editor_key(int, int) { return 0; }
void editor_save() {}
void editor_object_tool_step(float, float) {}
