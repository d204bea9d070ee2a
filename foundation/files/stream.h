#pragma once
// The data_file stream: one way to read a plain file, an archive member or
// a gzip stream, and to write plain files. Paths that start with "@" are
// data names, tried in each data folder in turn and, for reading, with
// ".gz" appended and then in the file index (ignoring case). Reads at the
// end return -1, null or 0; there is no separate end state.
#include "platform/log/log.h"

#include <memory>

struct data_file;

// Modes: "rb", "wb", and "~wb" to keep a numbered backup "<path>.~N~" of a
// file that is about to be replaced. Write modes create parent folders.
// Null when the file cannot be opened; nothing is reported.
data_file* file_open(const char* path, const char* mode);
void file_close(data_file* f);

struct file_closer {
    void operator()(data_file* f) const { file_close(f); }
};
using file_handle = std::unique_ptr<data_file, file_closer>;

// Replace-on-save, the one way to save what the player or track maker
// keeps: the writes go to a new temporary file beside the target, and only
// file_replace_commit puts it in the target's place, in one rename, after
// the data reached the disk. Any failure, or file_close without a commit,
// removes the temporary and leaves the old file as it was. An "@" name
// lands in the first data folder that takes it. `keep_backup` also keeps
// the old file as a numbered backup "<path>.~N~" on commit. Null when the
// temporary cannot be made; nothing is reported.
data_file* file_open_replace(const char* path, int keep_backup = 0);
// Always closes the stream. 1 when the target now holds what was written.
int file_replace_commit(data_file* f);
// Tests: a nonzero value makes every commit fail just before its rename,
// as a full disk would.
void file_replace_set_fault(int fail);

// Renames without replacing an existing target. "@" names mean data
// folder 0. 1 on success.
int file_rename(const char* from, const char* to);

int file_getc(data_file* f);                         // 0..255, or -1 at the end
char* file_gets(data_file* f, char* buf, int size);  // a line with its newline, or null
int file_read(data_file* f, void* buf, int count);   // bytes delivered
int file_putc(data_file* f, int byte);               // 1 ok, 0 error
int file_puts(data_file* f, const char* text);       // non-negative ok, -1 error
int file_write(data_file* f, const void* data, int count);  // bytes written
int file_printf(data_file* f, const char* format, ...) RV_PRINTF(2, 3);
// Plain files and members only, 0 <= position < size: 1 ok, 0 refused.
int file_seek(data_file* f, int position);
int file_flush(data_file* f);                        // 0 ok

// 1 once a gzip stream was found damaged (truncated, corrupt, or a trailer
// that does not match): its reads have then ended early, and a warning
// naming the file was printed.
int file_error(data_file* f);
