#pragma once
// Data names ("@" paths without the "@", archive members, track folders)
// stay inside the data folders: this is the one check that decides it.
#include <string_view>

// 0 for an empty name, a leading '/' or '\', any backslash, a drive prefix
// ("c:"), a control byte or a ".." component; else 1.
int data_name_is_safe(std::string_view name);
