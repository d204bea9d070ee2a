#pragma once
// Platform settings from BRAM_OPTIONS: free text holding items such as
// "[threaded:yes][sound-rate:44100]"; the first item of a name wins.

// 1 for "yes]"/"on]", 0 for "no]"/"off]", else the default (logged).
int opt_bool(const char* name, int fallback);
// A decimal number after the key, else the default (logged when no digit).
int opt_int(const char* name, int fallback);

// Test seam: the next query reads BRAM_OPTIONS again.
void opt_test_reset();
