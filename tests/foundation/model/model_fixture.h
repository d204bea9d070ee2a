#pragma once
// For the model tests: the shared fixture folder and the common helpers.
#include "foundation/test_folder.h"
#include "support/test_support.h"
