#pragma once
// Demo playback and recording: not built yet.

int demo_play_open();
void demo_play_close();
void demo_record_close();
// -1 rewinds, +1 skips ahead.
void demo_seek(int direction);
