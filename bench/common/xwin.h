/* What the benchmark's small X clients share: the clock, finding the
 * program's window by its title, and asking a window _NET_WM_PING (GTK
 * answers it from its main loop, so the answer shows when the window thread
 * is free). Header only: each client is built by one cc line. */
#ifndef ORVANTA_BENCH_XWIN_H
#define ORVANTA_BENCH_XWIN_H
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <string.h>
#include <sys/time.h>

static inline double now_epoch(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return (double)tv.tv_sec + (double)tv.tv_usec / 1e6;
}

static inline int title_matches(Display* dpy, Window w, const char* prefix) {
    char* name = NULL;
    int ok = 0;
    if (XFetchName(dpy, w, &name) && name) {
        ok = strncmp(name, prefix, strlen(prefix)) == 0;
        XFree(name);
    }
    return ok;
}

/* The first mapped top-level window whose title starts with `prefix`, or 0. */
static inline Window find_mapped_window(Display* dpy, const char* prefix) {
    Window root = DefaultRootWindow(dpy), r, p, *kids = NULL, target = 0;
    unsigned int nk = 0;
    if (XQueryTree(dpy, root, &r, &p, &kids, &nk)) {
        for (unsigned int i = 0; i < nk && !target; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, kids[i], &a) && !a.override_redirect && a.map_state == IsViewable &&
                title_matches(dpy, kids[i], prefix))
                target = kids[i];
        }
        if (kids) XFree(kids);
    }
    return target;
}

/* Sends ping number `serial`; the answer comes to the root window. */
static inline void send_ping(Display* dpy, Window w, Atom protocols, Atom ping, long serial) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)ping;
    e.xclient.data.l[1] = serial;
    e.xclient.data.l[2] = (long)w;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
}
#endif
