#pragma once
// The console commands typed after "/" or "\".

// Runs the command the text (after the slash) names: 1 when the word was
// recognised, 0 when nothing happened.
int chat_run_command(const char* text);

// Writes "<track>.trackinfo" into the user folder: the track's folder and
// long name, its lap lengths and its digest. Nothing without a track.
void chat_save_track_info();
