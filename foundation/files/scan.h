#pragma once
// file_scanf: the game's own scanf over a data_file, which every text
// format is read with. It differs from the C library where the formats
// rely on it:
// - a literal of the format that does not match (or "%%") makes the call
//   return -1, even after assignments;
// - at the end of input before a conversion's first character the result
//   is the count so far, or -1 when there was none;
// - "x" takes no "0x" prefix; "i" reads 0x.. as hexadecimal, 0.. as octal;
// - 'l' and 'L' do not widen integers: "%ld" stores an int;
// - "f" stores float, double with 'l', long double with 'L', 'q' or "ll",
//   and reads no infinities, NaNs or hexadecimal forms.
// A conversion that looks at a byte it does not take leaves it pushed back
// for the next read of any kind. Sizes: give "%s" and "%[" a width.
#include "foundation/files/stream.h"

int file_scanf(data_file* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));
