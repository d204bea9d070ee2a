/*
 * Judges a name by its text alone, without touching the disk: first how it starts, then its bytes,
 * then its parts between slashes.
 */
#include "foundation/files/data_name.h"

int data_name_is_safe(std::string_view name)
{
    if (name.empty() || name[0] == '/')
        return 0;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
        return 0;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\')
            return 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
        if (name.substr(start, end - start) == "..")
            return 0;
        start = end + 1;
    }
    return 1;
}
