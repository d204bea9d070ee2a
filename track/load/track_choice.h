#pragma once
// What race set-up hands to track load.

// The chosen track's folder name, a plain name such as "pinegully"; null
// when none is chosen. Track files are "@" + folder + "/" + name.
extern const char* track_folder;

// 1: the track editor is enabled ("--editor"); track loads set it up.
extern int editor_enabled;
