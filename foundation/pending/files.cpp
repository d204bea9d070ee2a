#include "foundation/pending/files.h"

int data_locate() { return 0; }

const char** file_list_all()
{
    static const char* none[] = {nullptr};
    return none;
}

data_file* file_open(const char*, const char*) { return nullptr; }
void file_close(data_file*) {}
int file_getc(data_file*) { return -1; }
int file_write(data_file*, const void*, int) { return 0; }
int file_read(data_file*, void*, int) { return 0; }
int file_flush(data_file*) { return 0; }
