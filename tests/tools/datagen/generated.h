// The generator's output for the tests: what the build generated into the
// run folder, read without running the generator again (each test is a
// process of its own).
#pragma once

#include <string>
#include <vector>

const std::string& generated_dir();
// A second run of the generator, made once per test program into a
// temporary folder that is removed at exit.
const std::string& fresh_generated_dir();
std::vector<uint8_t> generated_file(const std::string& name);
