#pragma once
// Numbered backups: before a file is replaced, its old contents are kept
// as "<path>.~N~" with the smallest free N from 1 to 9999.
#include <cstdio>

constexpr int backup_max_number = 9999;

// Copies the file, when it exists, to the next free backup name. 1 when
// the copy was made or there was nothing to keep.
int backup_keep(const char* path);

// Keeps a backup of the file when it exists, then opens the path with the
// mode. Null, with the old file unchanged, when no backup can be made.
FILE* backup_open(const char* path, const char* mode);
