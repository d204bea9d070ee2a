#pragma once
// The one way the track-object writers save a file of a track folder.
struct data_file;

// Writes folder_path + "/" + file with write() through the replace-on-save
// stream; write() returns 1 when every piece went out. 1 when the file now
// holds it; otherwise the console message "Can't write '<file>'", 0, and
// the old file stays as it was.
int object_save(const char* folder_path, const char* file, int (*write)(data_file* f));
