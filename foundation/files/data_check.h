#pragma once
// The start-up data check: creates data folder 0, names the log file
// "lastlog.txt" in it, and looks for the game's main archive "zzzz.saf" at
// the top of a data folder, recognised by the RIPEMD-160 digest of its
// first mebibyte.
#include <cstdint>

constexpr int data_check_bytes = 1048576;
constexpr char data_archive_name[] = "zzzz.saf";

// The digest that the shipped "zzzz.saf" has: 40 hexadecimal digits.
extern const char data_expected_digest[];

// 1 when a data folder holds the right "zzzz.saf" and the archive reader
// accepts its whole directory. Called once, before
// anything else touches files or the log.
int data_locate();

// The digest of the file's first mebibyte, taken as data_locate takes it.
// 0 when the file cannot be opened.
int data_digest_of_file(const char* path, uint8_t* digest20);

// Test seam: the digest data_locate expects (null restores the shipped one).
void data_check_set_expected(const char* hex40);
