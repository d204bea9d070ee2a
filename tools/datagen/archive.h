// The ".saf" archive: a text directory of "size name" lines ended by "-",
// then the members' bytes back to back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct archive_member {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> archive_build(const std::vector<archive_member>& members);
