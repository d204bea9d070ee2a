/*
 * Puts the whole directory before the bytes, in the same member order, so adding up earlier sizes
 * gives each member's offset.
 */
#include "archive.h"

std::vector<uint8_t> archive_build(const std::vector<archive_member>& members)
{
    std::string dir;
    for (const archive_member& m : members)
        dir += std::to_string(m.bytes.size()) + " " + m.name + "\n";
    dir += "-\n";
    std::vector<uint8_t> out(dir.begin(), dir.end());
    for (const archive_member& m : members)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}
