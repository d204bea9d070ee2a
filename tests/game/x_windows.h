#pragma once
// Finding the program's window on the test display, as a window manager
// would, by the process id the window carries. Include after gtest: Xlib's
// macros (None, Bool) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/types.h>

// The process that owns a window, from the _NET_WM_PID property; -1 when
// it carries none.
inline long window_pid(Display* d, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    Atom prop = XInternAtom(d, "_NET_WM_PID", False);
    if (XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data) {
        if (count == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// The window of the given process below `w`, or 0 (tests run side by side
// on one display, each with a window titled "Rutvale").
inline Window find_window(Display* d, Window w, pid_t pid)
{
    if (window_pid(d, w) == pid)
        return w;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
            found = find_window(d, children[i], pid);
        if (children)
            XFree(children);
    }
    return found;
}

// Windows come and go, and change their size, while the tree is walked: a
// failed request is an answer, not the end of the test (Xlib's default
// handler would end the test process).
inline int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}
