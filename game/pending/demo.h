#pragma once
// Demo playback and recording: not built yet.

int demo_play_open();
void demo_play_close();
void demo_record_open();
void demo_record_close();
void demo_record_frame();
// Applies the next frame of the demo being played; nothing without one.
void demo_play_frame();
// -1 rewinds, +1 skips ahead.
void demo_seek(int direction);
