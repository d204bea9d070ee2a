// The generator's output for the tests: one fresh run made once per ctest
// run by its fixture, or once per test program into a temporary folder.
#pragma once

#include <string>
#include <vector>

const std::string& generated_dir();
std::vector<uint8_t> generated_file(const std::string& name);
