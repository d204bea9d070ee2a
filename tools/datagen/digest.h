// RIPEMD-160 of the first mebibyte of the main archive: the value the
// game's start-up check must hold, written beside the build so the program's
// constant can be set from it (or checked against it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t digest_span = 1048576;
// Lower-case hex of RIPEMD-160 over at most the first `limit` bytes.
std::string digest_rmd160_hex(const std::vector<uint8_t>& data, size_t limit = digest_span);
