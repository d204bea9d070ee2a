#pragma once
// For the model tests: the shared fixture folder and the common helpers.
#include "support/scratch_folder.h"
#include "support/test_support.h"
