#pragma once
// OpenGL entry points by name, for code above the platform layer.

// The address of the named function in the current context's driver, or
// null when the driver does not know the name. A non-null address does not
// prove that the driver offers the extension: check its flag.
void* gl_get_proc_address(const char* name);
