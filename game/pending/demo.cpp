/*
 * Demo calls have no effect here, and opening one for playback returns 0.
 */
#include "game/pending/demo.h"

int demo_play_open() { return 0; }
void demo_play_close() {}
void demo_record_open() {}
void demo_record_close() {}
void demo_record_frame() {}
void demo_play_frame() {}
void demo_seek(int) {}
