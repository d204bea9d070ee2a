// The data_file stream. An "@" name is first tried in each data folder in
// order (a write lands in the first folder that takes it, normally the
// user folder); a read then falls back on the file index, which also finds
// archive members and names that differ in letter case. Reads never run
// past an archive member: `size_limit` bounds plain and member reads, the
// gzip code bounds its compressed input. Plain writes go straight to the
// file; replace-on-save writes a temporary that its commit renames.
#include "foundation/files/stream.h"

#include "foundation/files/backup.h"
#include "foundation/files/data_name.h"
#include "foundation/files/folders.h"
#include "foundation/files/gzip.h"
#include "foundation/files/index.h"
#include "foundation/files/stream_record.h"
#include "platform/host/host.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

// True for "rb", false for "wb", "~wb" and "r+b". The open functions use the answer twice: a mode
// that is not read-only creates parent folders, and it gets neither the ".gz" nor the file index
// fallback.
static bool mode_read_only(const char* mode)
{
    return strchr(mode, 'r') && !strchr(mode, '+');
}

// Opens the real file, refusing folders, FIFOs and devices.
static FILE* open_real(const std::string& path, const char* mode)
{
    return host_open_file(path.c_str(), mode);
}

// Resets the read state for a newly opened file. INT_MAX stands for no member bound. The replace
// fields are left alone, and callers that need a member range set it after this call, because it
// would wipe an earlier one.
static void stream_start(data_file* f, FILE* file, const std::string& name)
{
    f->file = file;
    f->member_start = 0;
    f->size_limit = INT_MAX;
    f->consumed = 0;
    f->pushback = -1;
    f->gzip = 0;
    f->error = 0;
    f->name = name;
}

// The record's destructor does not close `file`, and file_open drops a failed record without
// file_close, so a half-opened file has to be closed here. Returning 0 lets callers hand the
// failure straight on.
static int stream_fail(data_file* f)
{
    f->gz.reset();
    if (f->file)
        fclose(f->file);
    f->file = nullptr;
    return 0;
}

// Opens one real path: write modes create the parent folders, "~" keeps a
// numbered backup, and a read that fails tries the path with ".gz".
static int file_open_path(data_file* f, const std::string& path, const char* mode)
{
    bool read_only = mode_read_only(mode);
    if (!read_only)
        host_make_parent_folders(path.c_str());

    // `mode + 1` drops the "~", so "~wb" reaches backup_open as "wb".
    FILE* file = mode[0] == '~' ? backup_open(path.c_str(), mode + 1) : open_real(path, mode);
    if (file) {
        stream_start(f, file, path);
        return 1;
    }
    if (!read_only)
        return 0;
    std::string packed = path + ".gz";
    file = open_real(packed, mode);
    if (!file)
        return 0;
    stream_start(f, file, packed);
    // The whole file is compressed data, so the input bound is INT_MAX and not a member size.
    if (!gzip_open(f, INT_MAX))
        return stream_fail(f);
    return 1;
}

static int file_open_member(data_file* f, const char* name)
{
    int gzip;
    const file_index_entry* e = file_index_find(name, &gzip);
    if (!e)
        return 0;
    FILE* file = host_open_file(e->path, "rb");
    if (!file)
        return 0;
    // stream_start must come before the two assignments below, since it sets the start to 0 and
    // the limit to INT_MAX.
    stream_start(f, file, std::string(e->path) + ":" + e->name);
    f->member_start = e->offset;
    f->size_limit = e->size;
    if (fseek(file, long(e->offset), SEEK_SET) != 0)
        return stream_fail(f);
    // For a packed member, e->size bounds the compressed input, not the bytes that come out.
    if (gzip && !gzip_open(f, e->size))
        return stream_fail(f);
    return 1;
}

static int file_open_stream(data_file* f, const char* path, const char* mode)
{
    file_index_build();
    if (path[0] != '@')
        return file_open_path(f, path, mode);

    const char* name = path + 1;
    if (!data_name_is_safe(name))
        return 0;
    // Each folder is tried completely before the next: a read of "@a" tries a, then a.gz in folder
    // 0, then the same pair in folder 1. A packed file in an early folder therefore hides a plain
    // one in a later folder. A null folder ends the list.
    for (int i = 0; const char* folder = data_folder(i); i++)
        if (file_open_path(f, path_join_clean(folder, name), mode))
            return 1;
    // Archive members can only be read, so a write that no folder took fails here.
    if (!mode_read_only(mode))
        return 0;
    return file_open_member(f, name);
}

data_file* file_open(const char* path, const char* mode)
{
    std::unique_ptr<data_file> f;
    try {
        f = std::make_unique<data_file>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!file_open_stream(f.get(), path, mode))
        return nullptr;
    return f.release();
}

// Accepts null. A replace_temp that is still set means the stream was not committed, so the
// temporary is deleted after its file is closed. A successful commit has cleared the name, and
// then nothing is removed.
void file_close(data_file* f)
{
    std::unique_ptr<data_file> owner(f);
    if (f && f->file)
        fclose(f->file);
    if (f && !f->replace_temp.empty())
        remove(f->replace_temp.c_str());
}

static int replace_fault = 0;

void file_replace_set_fault(int fail)
{
    replace_fault = fail;
}

// Creates the temporary in the target's own folder, so that the commit can be a plain rename. A
// non-empty replace_temp is what marks the stream as replace-on-save for file_close and
// file_replace_commit.
static int file_open_beside(data_file* f, const std::string& target)
{
    host_make_parent_folders(target.c_str());
    std::string temp;
    FILE* file = host_create_beside(target.c_str(), temp);
    if (!file)
        return 0;
    stream_start(f, file, temp);
    f->replace_temp = temp;
    f->replace_target = target;
    return 1;
}

static int file_open_replace_stream(data_file* f, const char* path)
{
    if (path[0] != '@')
        return file_open_beside(f, path);
    const char* name = path + 1;
    if (!data_name_is_safe(name))
        return 0;
    for (int i = 0; const char* folder = data_folder(i); i++)
        if (file_open_beside(f, path_join_clean(folder, name)))
            return 1;
    return 0;
}

data_file* file_open_replace(const char* path, int keep_backup)
{
    std::unique_ptr<data_file> f;
    try {
        f = std::make_unique<data_file>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!file_open_replace_stream(f.get(), path))
        return nullptr;
    // Only noted here; the old file is copied or moved aside by the commit, so an abandoned save
    // makes no backup.
    f->replace_backup = keep_backup;
    return f.release();
}

int file_replace_commit(data_file* f)
{
    // The handle owns the stream from here on, so each return runs file_close, also for a stream
    // that was not opened for replacing.
    file_handle owner(f);
    if (!f || f->replace_temp.empty())
        return 0;
    // ferror catches writes that failed earlier and went unnoticed. The sync must precede the
    // rename, or a crash could leave the target's name on data that never reached the disk.
    bool ok = !ferror(f->file) && host_sync(f->file);
    // fclose stands first so that it runs even when `ok` is already false; its own failure also
    // counts, as it may be flushing.
    ok = fclose(f->file) == 0 && ok;
    // Keeps file_close from closing the same file a second time.
    f->file = nullptr;
    // A backup that fails stops the commit before the old file is replaced.
    if (ok && f->replace_backup)
        ok = backup_keep(f->replace_target.c_str());
    ok = ok && !replace_fault && host_rename_replace(f->replace_temp.c_str(), f->replace_target.c_str());
    // With the name cleared, file_close has nothing to delete. After a failure it stays set, and
    // the temporary is removed when `owner` goes out of scope.
    if (ok)
        f->replace_temp.clear();
    return ok;
}

// `ok` can only turn from true to false, so file_rename shares one flag between both names and one
// refused name blocks the rename.
static std::string rename_path(const char* name, bool* ok)
{
    if (name[0] != '@')
        return name;
    *ok = *ok && data_name_is_safe(name + 1);
    const char* folder = data_folder(0);
    return folder ? path_join_clean(folder, name + 1) : std::string(name + 1);
}

int file_rename(const char* from, const char* to)
{
    bool ok = true;
    std::string a = rename_path(from, &ok), b = rename_path(to, &ok);
    return ok && host_rename_noreplace(a.c_str(), b.c_str());
}

int file_getc(data_file* f)
{
    // A pushed-back byte goes out first and leaves `consumed` unchanged.
    if (f->pushback >= 0) {
        int c = f->pushback;
        f->pushback = -1;
        return c;
    }
    // `consumed` counts unpacked bytes here, while size_limit may be a member's packed size, so
    // the two are not compared.
    if (f->gzip) {
        unsigned char c;
        if (gzip_read(f, &c, 1) != 1)
            return -1;
        f->consumed++;
        return c;
    }
    if (f->consumed >= f->size_limit)
        return -1;
    int c = getc(f->file);
    if (c == EOF)
        return -1;
    f->consumed++;
    return c;
}

// Stops after a newline or at size - 1 bytes, so a long line comes in pieces: with size 4,
// "abcde\n" gives "abc", then "de\n". A last line without a newline is still returned.
char* file_gets(data_file* f, char* buf, int size)
{
    if (size <= 0)
        return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = file_getc(f);
        if (c < 0)
            break;
        buf[n++] = char(c);
        if (c == '\n')
            break;
    }
    buf[n] = '\0';
    // With size 1 there is room for the terminator alone, so the result is an empty string and not
    // the null that means the end.
    return n == 0 && size > 1 ? nullptr : buf;
}

int file_read(data_file* f, void* buf, int count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buf);
    int n = 0;
    if (f->pushback >= 0) {
        out[n++] = (unsigned char)f->pushback;
        f->pushback = -1;
    }
    int got;
    if (f->gzip) {
        got = gzip_read(f, out + n, count - n);
    } else {
        // Caps the read at the member's end: limit 100, 90 consumed and 30 wanted gives 10. The
        // floor of 0 keeps a negative value from becoming a huge size_t.
        int64_t room = std::max<int64_t>(f->size_limit - f->consumed, 0);
        got = int(fread(out + n, 1, size_t(std::min<int64_t>(count - n, room)), f->file));
    }
    f->consumed += got;
    return n + got;
}

int file_putc(data_file* f, int byte)
{
    return putc(byte, f->file) != EOF;
}

int file_puts(data_file* f, const char* text)
{
    return fputs(text, f->file) >= 0 ? 0 : -1;
}

int file_write(data_file* f, const void* data, int count)
{
    // A negative count would turn into a huge size_t in the call below.
    if (count <= 0)
        return 0;
    return int(fwrite(data, 1, size_t(count), f->file));
}

int file_printf(data_file* f, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(f->file, format, args);
    va_end(args);
    return n;
}

int file_seek(data_file* f, int position)
{
    // A gzip position would count unpacked bytes, which do not map to file offsets. For a plain
    // file the limit is INT_MAX, so the upper bound matters for members.
    if (f->gzip || position < 0 || position >= f->size_limit)
        return 0;
    // For a member starting at 5000, position 20 seeks to 5020 in the real file.
    if (fseek(f->file, long(f->member_start + position), SEEK_SET) != 0)
        return 0;
    // The pushed-back byte belongs to the old position, and `consumed` must follow the seek so
    // that the remaining room stays right.
    f->pushback = -1;
    f->consumed = position;
    return 1;
}

int file_flush(data_file* f)
{
    return fflush(f->file) == 0 ? 0 : -1;
}

int file_error(data_file* f)
{
    // Plain read and write failures do not set this flag.
    return f->error;
}
