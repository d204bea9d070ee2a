#pragma once
// The start-up data check is not built yet; the rest of the file services
// now come from foundation/files.
#include "foundation/files/index.h"
#include "foundation/files/stream.h"

int data_locate();
