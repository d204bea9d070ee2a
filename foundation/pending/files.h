#pragma once
// Data folders, the file index and the data_file stream: not built yet.
// Until they are, no game data is ever found.
struct data_file;

int data_locate();
const char** file_list_all();
data_file* file_open(const char* path, const char* mode);
void file_close(data_file* f);
int file_getc(data_file* f);
int file_write(data_file* f, const void* data, int count);
int file_read(data_file* f, void* data, int count);
int file_flush(data_file* f);
