// Reading a ".saf" directory. Sizes and offsets come from outside, so each
// is checked: a negative size, a running offset beyond int or a member
// that runs past the end of the file rejects the whole archive. A member
// with an unsafe name keeps its place in the offset chain but is not
// listed.
#include "foundation/files/archive.h"

#include "foundation/core/console.h"
#include "foundation/files/data_name.h"
#include "platform/host/host.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct file_closer {
    void operator()(FILE* f) const { fclose(f); }
};

enum class line_result { ok, end_of_file, too_long };

// One line with its newline, at most archive_max_line bytes in all.
line_result archive_line(FILE* f, std::string& line)
{
    line.clear();
    while (int(line.size()) < archive_max_line) {
        int c = getc(f);
        if (c == EOF)
            return line_result::end_of_file;
        line += char(c);
        if (c == '\n')
            return line_result::ok;
    }
    return line_result::too_long;
}

enum class number_result { none, ok, out_of_range };

// A base-10 integer at the start of the line, after blanks and an
// optional sign; `end` is where it stops.
number_result archive_number(const std::string& line, int64_t* value, size_t* end)
{
    size_t i = 0;
    while (i < line.size() && isspace((unsigned char)line[i]))
        i++;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    size_t digits = i;
    int64_t v = 0;
    bool too_big = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; i++) {
        if (v > INT_MAX)
            too_big = true;
        else
            v = v * 10 + (line[i] - '0');
    }
    if (i == digits)
        return number_result::none;
    *value = negative ? -v : v;
    *end = i;
    return too_big || v > INT_MAX ? number_result::out_of_range : number_result::ok;
}

std::string archive_member_name(const std::string& text)
{
    std::string name;
    for (char c : text)
        if (c != '/' || name.empty() || name.back() != '/')
            name += c;
    return name;
}

int64_t archive_file_size(FILE* f)
{
    if (fseek(f, 0, SEEK_END) != 0)
        return -1;
    int64_t size = ftell(f);
    rewind(f);
    return size;
}

}  // namespace

int archive_read_directory(const char* path, std::vector<archive_member>& members)
{
    members.clear();
    std::unique_ptr<FILE, file_closer> f(host_open_file(path, "rb"));
    if (!f)
        return 0;
    int64_t file_size = archive_file_size(f.get());

    // Members with refused names still take up bytes: keep them unnamed
    // until the offsets are known.
    std::vector<archive_member> all;
    std::vector<bool> listed;
    int64_t total = 0;
    std::string line;
    for (int line_number = 1;; line_number++) {
        if (archive_line(f.get(), line) != line_result::ok) {
            members.clear();
            return 0;
        }
        total += int64_t(line.size());
        line.pop_back();

        int64_t size;
        size_t end;
        number_result number = archive_number(line, &size, &end);
        if (number == number_result::none) {
            if (line != "-")
                return 0;
            break;
        }
        if (number == number_result::out_of_range || size < 0) {
            console_printf("Warning: archive %s rejected: bad member size on line %d\n", path,
                           line_number);
            return 0;
        }
        std::string name = archive_member_name(end < line.size() ? line.substr(end + 1) : "");
        bool safe = data_name_is_safe(name);
        if (!safe)
            console_printf("Warning: archive %s: member on line %d has a refused name\n", path,
                           line_number);
        all.push_back({std::move(name), 0, int(size)});
        listed.push_back(safe);
    }

    for (size_t i = 0; i < all.size(); i++) {
        if (total + all[i].size > file_size) {
            console_printf("Warning: archive %s rejected: member %d runs past the end\n", path,
                           int(i) + 1);
            return 0;
        }
        if (total > INT_MAX) {
            console_printf("Warning: archive %s rejected: member offsets overflow\n", path);
            return 0;
        }
        all[i].offset = int(total);
        total += all[i].size;
    }
    for (size_t i = 0; i < all.size(); i++)
        if (listed[i])
            members.push_back(std::move(all[i]));
    return 1;
}
