/*
 * Runs the caller's writer on a replacement stream and commits it only when the writer returns
 * nonzero.
 */
#include "track/objects/object_save.h"

#include "foundation/core/console.h"
#include "foundation/files/stream.h"

#include <string>

int object_save(const char* folder_path, const char* file, int (*write)(data_file* f))
{
    data_file* f = file_open_replace((std::string(folder_path) + "/" + file).c_str());
    if (f && write(f)) {
        if (file_replace_commit(f))
            return 1;
    } else if (f) {
        file_close(f);
    }
    // A failed open, write or commit all end up here.
    console_printf("Can't write '%s'\n", file);
    return 0;
}
