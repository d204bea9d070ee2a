#pragma once
// The settings file "@config": one "key=value" line per saved setting,
// read once at start-up and written once at shut-down.
struct menu_binding;

// Applies every line of "@config" that names a known key and carries a
// usable value; nothing is reported when the file is missing.
void config_read();
// Replaces "@config" with the current settings. On failure the old file
// stays as it was and the log says so.
void config_write();

// "(k)name", a bare key name, or "(min,max)axis name" into the binding.
// 1 when the value was taken; 0 when the axis ends are not finite or are
// equal to six decimals, and the binding is unchanged.
int config_parse_binding(menu_binding* binding, const char* value);

// The settings file's "%d": leading blanks, a sign, digits, saturating at
// the int range. 1 when a number was read.
int config_read_int(const char* text, int* out);

// The renderer adds the billboard look-ahead to list positions.
constexpr int billboard_lookahead_max = 1000;
