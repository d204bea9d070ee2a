#pragma once
// The data folders: the user folder first, then the installation folder.
#include <string>

// The folder with that number (an absolute path ending in '/'), or null
// past the last one. The first call builds the list.
const char* data_folder(int index);

// The two texts concatenated, every '\' turned into '/' and runs of '/'
// made one.
std::string path_join_clean(const char* a, const char* b);

// Creates data folder 0 and its parents and asks the desktop to show it.
// Logs and carries on when that cannot be done.
void data_open_user_folder();

// Test seam: the next call reads the environment again.
void data_folders_test_reset();
