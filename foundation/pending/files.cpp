/*
 * The start-up data check answers 0 on every call.
 */
#include "foundation/pending/files.h"

int data_locate() { return 0; }
