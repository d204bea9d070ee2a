#pragma once

// The pooled copy of the text: equal texts give the same pointer, and the
// copy lives for the whole run.
const char* str_intern(const char* text);
