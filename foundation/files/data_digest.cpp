// The digest of the first mebibyte of the shipped "zzzz.saf". It belongs to
// the data: when the archive changes, this changes with it (a test compares
// the two).
#include "foundation/files/data_check.h"

const char data_expected_digest[] = "4b2006b802a337f10ad6fc985f6969501df5118e";
