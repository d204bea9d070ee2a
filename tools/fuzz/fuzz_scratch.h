#pragma once
// The fuzz targets' world: one scratch installation folder per process,
// where each input is written as a data file before the reader under test
// opens it by its data name, as the game does.
#include <cstddef>
#include <cstdint>

// Writes the input as the data file `name` (its folders made) in the
// scratch folder, with the folder list and the file index forgotten so the
// next lookup sees it.
// Returns the data name "@name".
const char* fuzz_write_input(const char* name, const uint8_t* data, size_t size);
