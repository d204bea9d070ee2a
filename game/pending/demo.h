#pragma once
// Demo playback and recording: not built yet.

int demo_play_open();
void demo_play_close();
void demo_record_close();
